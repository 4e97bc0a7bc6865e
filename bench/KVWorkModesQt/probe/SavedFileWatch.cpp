/*
 * Times the save of one file with inotify. The watch is in place before the thread starts, so a
 * save made in between is queued and not lost. The thread polls, compares names and ends with one
 * line in the probe log. On destruction the stop flag is set and the thread joined before the
 * descriptor it reads is closed.
 */
#include "SavedFileWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "ProbeLog.h"

SavedFileWatch::SavedFileWatch(const std::string& path, std::string name, double since, double timeout)
    : m_name(std::move(name)), m_since(since)
{
    const std::filesystem::path file = std::filesystem::absolute(path);
    m_events = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_events < 0 || inotify_add_watch(m_events, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        ProbeLog::Error(m_name + ": cannot watch " + file.parent_path().string() + ": " + std::strerror(errno));
        return;
    }
    m_thread =
        std::thread(&SavedFileWatch::Watch, this, file.parent_path().string(), file.filename().string(), timeout);
}

SavedFileWatch::~SavedFileWatch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_events >= 0)
        close(m_events);
}

void SavedFileWatch::Watch(std::string folder, std::string file, double timeout)
{
    const double until = m_since + timeout;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // Once the program ends, the events already queued are still read.
        const bool ending = m_stop;
        pollfd ready{m_events, POLLIN, 0};
        // The 50 ms limit bounds how long a stop request goes unnoticed; when ending, a zero wait
        // only drains the queue.
        if (poll(&ready, 1, ending ? 0 : 50) > 0) {
            // Stamped before the read, so parsing adds nothing to the time.
            const double stamp = ProbeLog::Now();
            const ssize_t length = read(m_events, buffer, sizeof buffer);
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && file == event->name) {
                    ProbeLog::Measured(m_name, stamp - m_since);
                    return;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            continue;
        }
        // `ending` was read before the poll, so a flag set during it still gets one more look at
        // the queue.
        if (ending || ProbeLog::Now() >= until)
            break;
    }
    ProbeLog::Error(m_name + ": " + file + " was not saved in " + folder + " within " +
                    std::to_string(static_cast<int>(std::min(ProbeLog::Now() - m_since, timeout))) + " s");
}
