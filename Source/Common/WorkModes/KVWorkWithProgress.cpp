#include "KVWorkWithProgress.h"

#include <future>
#include <system_error>

#include "ZarvelErrors.h"

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The work on the calling thread, its exceptions as codes: a thrown code as
// itself, anything else as memory the render could not have.
int RunHere(const std::function<int()>& work)
{
    try {
        return work();
    } catch (int code) {
        return ZARVEL_LOGGED(code != 0 ? code : kZarvelUnexpected);
    } catch (...) {
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    }
}

} // namespace

int KVWorkWithProgress::Run(const std::function<int()>& work) const
{
    // Nothing to show: no thread is needed.
    if (silent || !showProgress)
        return RunHere(work);
    const std::function<double()> now = clock ? clock : std::function<double()>(&SteadySeconds);
    const double start = now();
    std::future<int> done;
    try {
        done = std::async(std::launch::async, [&work] { return RunHere(work); });
    } catch (const std::system_error&) {
        // No thread to be had (a memory or thread limit): the work runs
        // here, without the progress window.
        return RunHere(work);
    }
    // The clock is read before each wait, so that a render already late at
    // the first look shows the window however soon it then ends.
    bool shown = false;
    do {
        if (now() - start > kDelaySeconds) {
            // Every tick: the window keeps its text and stays painted.
            showProgress();
            shown = true;
        }
    } while (done.wait_for(tick) != std::future_status::ready);
    const int status = done.get();
    if (shown && hideProgress)
        hideProgress();
    return status;
}
