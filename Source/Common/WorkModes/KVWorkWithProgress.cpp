#include "KVWorkWithProgress.h"

#include <future>

#include "ZarvelErrors.h"

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int KVWorkWithProgress::Run(const std::function<int()>& work) const
{
    const std::function<double()> now = clock ? clock : std::function<double()>(&SteadySeconds);
    const double start = now();
    std::future<int> done = std::async(std::launch::async, [&work] {
        try {
            return work();
        } catch (...) {
            return ZARVEL_LOGGED(kZarvelOutOfMemory);
        }
    });
    bool shown = false;
    while (done.wait_for(tick) != std::future_status::ready) {
        const bool late = now() - start > kDelaySeconds;
        if (!late || silent || !showProgress)
            continue;
        // Every tick: the window keeps its text and stays painted.
        showProgress();
        shown = true;
    }
    const int status = done.get();
    if (shown && hideProgress)
        hideProgress();
    return status;
}
