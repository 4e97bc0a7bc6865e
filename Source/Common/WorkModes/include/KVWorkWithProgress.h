#pragma once

#include <chrono>
#include <functional>

// Long work on the main thread's behalf (the full-resolution render of an
// apply): the work runs on a worker thread while the calling thread waits
// for it, and once more than the delay has passed the progress hook is
// called, again at every tick while the work lasts, so that a progress
// window can come up and stay painted. Nothing is shown while silent or
// for work that ends within the delay; a shown progress is hidden when the
// work ends, however it ends.
//
// The caller must keep everything the work touches away from other use
// until it returns (the full-control controller answers no message
// meanwhile).
struct KVWorkWithProgress {
    static constexpr double kDelaySeconds = 2.0;

    bool silent = false;
    std::function<void()> showProgress;
    std::function<void()> hideProgress;
    // Seconds on a steady clock; the steady clock when empty.
    std::function<double()> clock;
    std::chrono::milliseconds tick{100};

    // The work's result; an exception thrown by the work is answered with
    // 1002 (logged).
    [[nodiscard]] int Run(const std::function<int()>& work) const;
};
