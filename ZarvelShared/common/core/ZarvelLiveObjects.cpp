#include "ZarvelLiveObjects.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "ZarvelErrors.h"

namespace {

struct Table {
    std::mutex lock;
    std::set<std::pair<std::string, uintptr_t>, std::less<>> entries;
};

Table& Live()
{
    static Table table;
    return table;
}

std::pair<std::string, uintptr_t> Entry(std::string_view kind, const void* object)
{
    return {std::string(kind), reinterpret_cast<uintptr_t>(object)};
}

} // namespace

void ZarvelLiveObjects::Add(std::string_view kind, const void* object)
{
    if (object == nullptr)
        return;
    Table& table = Live();
    std::lock_guard<std::mutex> guard(table.lock);
    table.entries.insert(Entry(kind, object));
}

void ZarvelLiveObjects::Remove(std::string_view kind, const void* object)
{
    Table& table = Live();
    std::lock_guard<std::mutex> guard(table.lock);
    table.entries.erase(Entry(kind, object));
}

bool ZarvelLiveObjects::Contains(std::string_view kind, const void* object)
{
    Table& table = Live();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.entries.count(Entry(kind, object)) != 0;
}

int ZarvelLiveObjects::Resolve(std::string_view kind, uint64_t address, void*& out)
{
    out = nullptr;
    if (address == 0)
        return 0;
    // An address that does not fit a pointer cannot be a live object.
    if (address <= UINTPTR_MAX) {
        const auto* object = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
        if (Contains(kind, object)) {
            out = const_cast<void*>(object);
            return 0;
        }
    }
    ZarvelErrors::LogEntry("ZarvelLiveObjects::Resolve> no live %.*s at 0x%llx\n", static_cast<int>(kind.size()),
                           kind.data(), static_cast<unsigned long long>(address));
    ZARVEL_LOG_EVENT(kZarvelErrPARM);
    return kZarvelErrPARM;
}
