#pragma once

#include <future>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

// Starts work on a thread of its own; when no thread can be had, does it
// here. Either way the future holds its result, and, as any future of
// std::async, waits for the work when it goes. The work is held apart
// from the thread's start, so a start that fails leaves it whole to do here.
template <typename Work> std::future<std::invoke_result_t<Work&>> KVStartBeside(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    const auto held = std::make_shared<Work>(std::move(work));
    try {
        return std::async(std::launch::async, [held] { return (*held)(); });
    } catch (const std::system_error&) {
        // No thread to be had: done here.
    }
    // Done here, the work's result or exception reaches the future as it
    // would from the thread.
    std::packaged_task<Result()> here([held] { return (*held)(); });
    here();
    return here.get_future();
}
