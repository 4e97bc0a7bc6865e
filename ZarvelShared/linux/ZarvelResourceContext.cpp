/*
 * Keeps a process-wide table of open resource folders and one current folder, all behind one
 * mutex. Open adds a folder under a new reference and makes it current; SetCurrent changes the
 * current folder without touching the table.
 */
#include "ZarvelResourceContext.h"

#include <map>
#include <mutex>

#include "ZarvelFileUtils.h"

namespace {

struct Context {
    std::mutex lock;
    std::string current;
    std::map<int, std::string> open;
    int nextReference = 1;
};

Context& Resources()
{
    // Built on first use and only once, even when threads race for it.
    static Context context;
    return context;
}

} // namespace

std::string ZarvelResourceContext::Current()
{
    Context& context = Resources();
    std::lock_guard<std::mutex> guard(context.lock);
    return context.current;
}

void ZarvelResourceContext::SetCurrent(const std::string& resourcesFolder)
{
    Context& context = Resources();
    std::lock_guard<std::mutex> guard(context.lock);
    context.current = resourcesFolder;
}

int ZarvelResourceContext::Open(const std::string& resourcesFolder)
{
    // 0 means failure and cannot clash with a reference, as those start at 1. The disk is checked
    // before the lock is taken, so other callers do not wait for it.
    if ((FileExists(resourcesFolder) & kZarvelFileIsFolder) == 0)
        return 0;
    Context& context = Resources();
    std::lock_guard<std::mutex> guard(context.lock);
    const int reference = context.nextReference++;
    context.open[reference] = resourcesFolder;
    context.current = resourcesFolder;
    return reference;
}

void ZarvelResourceContext::Close(int reference)
{
    Context& context = Resources();
    std::lock_guard<std::mutex> guard(context.lock);
    // An unknown reference is ignored. The current folder stays set even if it was opened under
    // this one.
    context.open.erase(reference);
}

bool ZarvelResourceContext::IsOpen(int reference)
{
    Context& context = Resources();
    std::lock_guard<std::mutex> guard(context.lock);
    return context.open.count(reference) != 0;
}
