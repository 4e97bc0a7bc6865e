// Long work shows the progress window once its delay has passed, keeps it
// up while the work lasts and hides it at the end; short or silent work
// never shows it. The clocks are the test's, so nothing here depends on
// how fast the machine is.
#include "KVWorkWithProgress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Work that lasts until it is let go.
class HeldWork {
public:
    int operator()()
    {
        std::unique_lock lock(m_mutex);
        m_released.wait_for(lock, 30s, [this] { return m_go; });
        return 7;
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_go = true;
        }
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_go = false;
};

struct ProgressLog {
    int shown = 0;
    int hidden = 0;
};

KVWorkWithProgress Watching(ProgressLog& log, std::function<double()> clock)
{
    KVWorkWithProgress progress;
    progress.showProgress = [&log] { ++log.shown; };
    progress.hideProgress = [&log] { ++log.hidden; };
    progress.clock = std::move(clock);
    progress.tick = 1ms;
    return progress;
}

TEST(WorkWithProgress, LongWorkShowsTheProgressAfterTheDelayAndHidesItAtTheEnd)
{
    ProgressLog log;
    HeldWork work;
    // Half a second more on every look at the clock.
    double now = 0.0;
    KVWorkWithProgress progress = Watching(log, [&now] { return now += 0.5; });
    int shownWhenReleased = 0;
    progress.showProgress = [&] {
        // The hook runs on the waiting thread while the work still runs.
        if (++log.shown == 3) {
            shownWhenReleased = log.shown;
            work.Release();
        }
    };
    EXPECT_EQ(progress.Run([&work] { return work(); }), 7);
    EXPECT_EQ(shownWhenReleased, 3) << "shown again at every tick while the work lasts";
    EXPECT_GE(log.shown, 3);
    EXPECT_EQ(log.hidden, 1);
}

TEST(WorkWithProgress, WorkWithinTheDelayNeverShowsIt)
{
    ProgressLog log;
    HeldWork work;
    // Always 1.5 s after the start, however often the clock is read.
    int reads = 0;
    KVWorkWithProgress progress = Watching(log, [&] {
        if (++reads == 20)
            work.Release();
        return reads == 1 ? 0.0 : KVWorkWithProgress::kDelaySeconds - 0.5;
    });
    EXPECT_EQ(progress.Run([&work] { return work(); }), 7);
    EXPECT_GE(reads, 20) << "the waiting thread looked at the clock while the work ran";
    EXPECT_EQ(log.shown, 0);
    EXPECT_EQ(log.hidden, 0) << "nothing to hide";
}

TEST(WorkWithProgress, SilentWorkNeverShowsItHoweverLongItTakes)
{
    ProgressLog log;
    HeldWork work;
    double now = 0.0;
    int reads = 0;
    KVWorkWithProgress progress = Watching(log, [&] {
        if (++reads == 20)
            work.Release();
        return now += 10.0;
    });
    progress.silent = true;
    // Work run on this thread has nobody to look at the clock for it: it
    // moves the clock on by itself, as long work would, instead of waiting.
    const std::thread::id caller = std::this_thread::get_id();
    EXPECT_EQ(progress.Run([&] {
        if (std::this_thread::get_id() != caller)
            return work();
        now += 1000.0;
        return 7;
    }),
              7);
    EXPECT_EQ(log.shown, 0);
    EXPECT_EQ(log.hidden, 0);
}

TEST(WorkWithProgress, TheWorksFailureAndExceptionsComeBackAsCodes)
{
    ProgressLog log;
    double now = 0.0;
    KVWorkWithProgress progress = Watching(log, [&now] { return now += 0.1; });
    EXPECT_EQ(progress.Run([] { return 1017; }), 1017);
    EXPECT_EQ(progress.Run([]() -> int { throw std::runtime_error("lost"); }), 1002);
    std::thread::id worker;
    EXPECT_EQ(progress.Run([&worker] {
        worker = std::this_thread::get_id();
        return 0;
    }),
              0);
    EXPECT_NE(worker, std::this_thread::get_id()) << "the work runs beside the waiting thread";
}

} // namespace
