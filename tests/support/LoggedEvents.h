#pragma once

#include <string>
#include <vector>

// One "Event (code) on line N of file: words" entry of the event log.
struct LoggedEvent {
    int code = 0;
    int line = 0;
    std::string file;

    // Whether the entry was written from the source file of that name.
    bool From(const std::string& fileName) const
    {
        return file == fileName || (file.size() > fileName.size() && file.ends_with("/" + fileName));
    }
};

// The event entries of a log text, in order; other entries are skipped.
std::vector<LoggedEvent> LoggedEvents(const std::string& logText);
