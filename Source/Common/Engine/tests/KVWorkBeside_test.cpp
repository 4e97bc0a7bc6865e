// Work started beside the caller gives its result whether or not a thread
// can be had, and is never lost on the way.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "KVWorkBeside.h"

namespace {

// The work owns what it works on, as the windows' compressions do: a
// moved-from copy of it would have nothing to sum.
struct SumOwned {
    std::unique_ptr<std::vector<int>> values;
    std::thread::id* ranOn;
    long operator()()
    {
        *ranOn = std::this_thread::get_id();
        if (!values)
            return -1;
        long sum = 0;
        for (const int v : *values)
            sum += v;
        return sum;
    }
};

SumOwned MakeWork(std::thread::id* ranOn)
{
    auto values = std::make_unique<std::vector<int>>();
    for (int v = 1; v <= 1000; ++v)
        values->push_back(v);
    return SumOwned{std::move(values), ranOn};
}

constexpr long kSum = 1000L * 1001L / 2;

// This process's address space in bytes now.
rlim_t AddressSpaceNow()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

TEST(KVWorkBeside, RunsOnAThreadOfItsOwnAndGivesTheResult)
{
    std::thread::id ranOn;
    auto result = KVStartBeside(MakeWork(&ranOn));
    EXPECT_EQ(result.get(), kSum);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(KVWorkBeside, WithNoThreadToBeHadDoesTheWholeWorkHere)
{
    // In a child whose address space has no room for another thread's
    // stack, so that starting one fails as it does on a full machine.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t room = AddressSpaceNow() + (rlim_t{2} << 20);
        const rlimit limit{room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(20);
        // Threads that stay until the end take every stack that can still
        // be had, those the process keeps from ended threads included.
        std::atomic<bool> release{false};
        std::vector<std::thread> holders;
        bool full = false;
        for (int i = 0; i < 64 && !full; ++i) {
            try {
                holders.emplace_back([&release] {
                    while (!release.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                });
            } catch (const std::system_error&) {
                full = true;
            }
        }
        if (!full)
            _exit(21); // threads still start: the child proves nothing
        std::thread::id ranOn;
        auto result = KVStartBeside(MakeWork(&ranOn));
        const long sum = result.get();
        if (sum == -1)
            _exit(22); // the work came back empty
        if (sum != kSum)
            _exit(23);
        // A failure in the work reaches whoever asks for the result, not
        // the one who started it.
        std::future<long> failing;
        try {
            failing = KVStartBeside([]() -> long { throw std::runtime_error("no memory for the copy"); });
        } catch (const std::exception&) {
            _exit(25);
        }
        try {
            failing.get();
            _exit(26);
        } catch (const std::runtime_error&) {
        }
        release = true;
        for (std::thread& holder : holders)
            holder.join();
        _exit(ranOn == std::this_thread::get_id() ? 0 : 24);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 21)
        GTEST_SKIP() << "a thread still started under the address-space limit";
    EXPECT_NE(WEXITSTATUS(status), 22) << "the work done here was a moved-from copy";
    EXPECT_NE(WEXITSTATUS(status), 25) << "the work's failure was thrown at its start";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
