/*
 * Builds single text lines from timings and messages and adds each to a log file, or to stderr
 * when the environment names none. The writers share one helper that opens, writes and closes on
 * each call, so threads share no descriptor or lock. The start stamp is worked out once, on first
 * use, and then kept.
 */
#include "ProbeLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void Append(const std::string& line)
{
    const char* path = std::getenv("KALVANE_BENCH_PROBE_LOG");
    const std::string text = line + "\n";
    if (path == nullptr || *path == '\0') {
        std::fputs(text.c_str(), stderr);
        return;
    }
    // O_APPEND puts each write at the current end of the file, so lines from several threads or
    // processes do not overwrite each other.
    const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    (void)!write(file, text.data(), text.size());
    close(file);
}

// "seconds.fraction" whatever the locale's decimal sign (Qt sets the
// user's locale once the application starts).
double ParseStamp(const char* text)
{
    char* end = nullptr;
    const double whole = static_cast<double>(std::strtoll(text, &end, 10));
    if (end == nullptr || (*end != '.' && *end != ','))
        return whole;
    double fraction = 0.0;
    // Weight of the next digit: "12,34" adds 3 * 0.1 and then 4 * 0.01 to 12.
    double scale = 0.1;
    for (const char* digit = end + 1; *digit >= '0' && *digit <= '9'; ++digit, scale /= 10.0)
        fraction += (*digit - '0') * scale;
    return whole + fraction;
}

const double kLoaded = ProbeLog::Now();

} // namespace

double ProbeLog::Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ProbeLog::Start()
{
    static const double start = [] {
        const char* given = std::getenv("KALVANE_BENCH_START");
        return given != nullptr && *given != '\0' ? ParseStamp(given) : kLoaded;
    }();
    return start;
}

void ProbeLog::Measured(const std::string& name, double seconds)
{
    char value[32];
    std::snprintf(value, sizeof value, "%.4f", seconds);
    Append(name + " " + value);
}

void ProbeLog::Note(const std::string& text)
{
    Append("note " + text);
}

void ProbeLog::Error(const std::string& text)
{
    Append("error " + text);
}
