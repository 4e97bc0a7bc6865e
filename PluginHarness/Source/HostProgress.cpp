#include "HostProgress.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <string>

#include <unistd.h>

namespace {

// Lock-free, so the interrupt handler may set them.
std::atomic<bool> sCancelled{false};
std::atomic<int> sSignal{0};
std::atomic<int> sWindowsOpen{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct Bar {
    bool open = false;
    int64_t value = 0;
    int64_t maximum = 0;
    int64_t drawnPercent = -1; // the bar is redrawn only when this changes
    std::FILE* output = stderr;
    // A terminal redraws one line in place; a log file or pipe gets a
    // whole line at each tenth instead of a hundred carriage returns.
    bool terminal = false;
};

bool IsTerminal(std::FILE* stream)
{
    if (!stream)
        return false;
    const int fd = fileno(stream);
    return fd >= 0 && isatty(fd) == 1;
}

Bar& TheBar()
{
    static Bar bar = [] {
        Bar initial;
        initial.terminal = IsTerminal(initial.output);
        return initial;
    }();
    return bar;
}

// Written with write(2) alone, as a handler may.
void Say(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    static_cast<void>(write(STDERR_FILENO, text, length) >= 0);
}

void OnInterrupt(int signal)
{
    // A modal window's loop never looks at the flag, and the host writes
    // nothing while the filter's windows are open: the run ends here, as
    // Cancel would have ended it.
    if (sWindowsOpen.load(std::memory_order_relaxed) > 0) {
        Say(signal == SIGTERM  ? "kalvane: stopped by SIGTERM; the file was not changed\n"
            : signal == SIGHUP ? "kalvane: stopped by SIGHUP; the file was not changed\n"
                               : "kalvane: cancelled; the file was not changed\n");
        _exit(128 + signal);
    }
    int none = 0;
    sSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
    sCancelled.store(true, std::memory_order_relaxed);
}

void Draw(const Bar& bar, int64_t percent)
{
    if (!bar.output)
        return;
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(std::min<int64_t>(std::max<int64_t>(percent, 0), 100) * kWidth / 100);
    const std::string line =
        (bar.terminal ? "\r[" : "[") + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
        std::to_string(std::min<int64_t>(std::max<int64_t>(percent, 0), 100)) + "%" + (bar.terminal ? "" : "\n");
    std::fputs(line.c_str(), bar.output);
    std::fflush(bar.output);
}

} // namespace

void HostProgress::Update(int32_t done, int32_t total)
{
    Bar& bar = TheBar();
    if (!bar.open) {
        bar.open = true;
        bar.maximum = int64_t{total} * 100;
        bar.drawnPercent = -1;
    }
    const int64_t percent = total > 0 ? int64_t{done} * 100 / total : 0;
    bar.value = int64_t{done} * 100 + percent;
    // Off a terminal the bar is redrawn only when it reaches a new tenth.
    const int64_t step = bar.terminal ? percent : percent / 10;
    const int64_t drawnStep = bar.terminal || bar.drawnPercent < 0 ? bar.drawnPercent : bar.drawnPercent / 10;
    if (step != drawnStep) {
        Draw(bar, percent);
        bar.drawnPercent = percent;
    }
    if (percent >= 100) {
        bar.open = false;
        if (bar.output && bar.terminal)
            std::fputc('\n', bar.output);
    }
}

bool HostProgress::Cancelled()
{
    return sCancelled.load(std::memory_order_relaxed);
}

void HostProgress::InstallInterruptHandler()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        bool done = true;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            done = sigaction(signal, &action, nullptr) == 0 && done;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        return sigaction(SIGXFSZ, &ignore, nullptr) == 0 && done;
    }();
    static_cast<void>(installed);
    ResetCancel();
}

HostProgress::WindowsOpen::WindowsOpen()
{
    sWindowsOpen.fetch_add(1, std::memory_order_relaxed);
}

HostProgress::WindowsOpen::~WindowsOpen()
{
    sWindowsOpen.fetch_sub(1, std::memory_order_relaxed);
}

void HostProgress::ResetCancel()
{
    sCancelled.store(false, std::memory_order_relaxed);
    sSignal.store(0, std::memory_order_relaxed);
}

int HostProgress::CancelSignal()
{
    const int signal = sSignal.load(std::memory_order_relaxed);
    return signal != 0 ? signal : SIGINT;
}

std::string HostProgress::CancelReason()
{
    switch (CancelSignal()) {
    case SIGTERM:
        return "stopped by SIGTERM";
    case SIGHUP:
        return "stopped by SIGHUP";
    default:
        return "cancelled";
    }
}

int HostProgress::CancelExitStatus()
{
    return 128 + CancelSignal();
}

bool HostProgress::IsOpen()
{
    return TheBar().open;
}

int64_t HostProgress::BarValue()
{
    return TheBar().value;
}

int64_t HostProgress::BarMaximum()
{
    return TheBar().maximum;
}

void HostProgress::SetOutput(std::FILE* stream)
{
    Bar& bar = TheBar();
    bar.output = stream;
    bar.terminal = IsTerminal(stream);
}
