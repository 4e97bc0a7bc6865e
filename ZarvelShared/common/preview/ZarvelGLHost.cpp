#include "ZarvelGLHost.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Hosts are made and destroyed on the main thread, but the list is
// process-wide and a lock costs nothing next to a GL context.
std::mutex g_liveHostsLock;

std::vector<ZarvelGLHost*>& LiveHosts()
{
    static std::vector<ZarvelGLHost*> hosts;
    return hosts;
}

} // namespace

ZarvelGLHost::~ZarvelGLHost() { Unregister(); }

void ZarvelGLHost::Register()
{
    std::lock_guard<std::mutex> lock(g_liveHostsLock);
    auto& hosts = LiveHosts();
    if (std::find(hosts.begin(), hosts.end(), this) == hosts.end())
        hosts.push_back(this);
}

void ZarvelGLHost::Unregister()
{
    std::lock_guard<std::mutex> lock(g_liveHostsLock);
    auto& hosts = LiveHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

ZarvelGLHost* ZarvelGLHost::Current()
{
    std::lock_guard<std::mutex> lock(g_liveHostsLock);
    for (ZarvelGLHost* host : LiveHosts()) {
        if (host->IsCurrent())
            return host;
    }
    return nullptr;
}

bool ZarvelGLHost::IsLive(const ZarvelGLHost* host)
{
    if (host == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(g_liveHostsLock);
    const auto& hosts = LiveHosts();
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}
