#pragma once

#include <atomic>
#include <string>
#include <thread>

// Notes the moment a file is saved: renamed into place in its folder, or
// written there directly and closed. A thread of its own waits on the
// folder's file events, so the stamp does not wait for a busy main thread;
// it reports the time since `since` under `name`, or says that no save
// came within `timeout` seconds. The destructor waits for the thread, so a
// program that exits right after saving still gets its line written.
class SavedFileWatch {
public:
    SavedFileWatch(const std::string& path, std::string name, double since, double timeout);
    ~SavedFileWatch();

    SavedFileWatch(const SavedFileWatch&) = delete;
    SavedFileWatch& operator=(const SavedFileWatch&) = delete;

private:
    void Watch(std::string folder, std::string file, double timeout);

    int m_events = -1;
    std::string m_name;
    double m_since;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
