/*
 * Turns log text into events by matching each line whole against one pattern.
 */
#include "LoggedEvents.h"

#include <regex>
#include <sstream>

std::vector<LoggedEvent> LoggedEvents(const std::string& logText)
{
    // The code's words follow the file after ": ".
    static const std::regex kEvent(R"(Event \((-?\d+)\) on line (-?\d+) of (.*?)(: .*)?)");
    std::vector<LoggedEvent> events;
    std::istringstream lines(logText);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        // The lazy file group stops at the first ": ", so "a.cpp: words" yields "a.cpp".
        if (std::regex_match(line, match, kEvent))
            events.push_back(LoggedEvent{std::stoi(match[1]), std::stoi(match[2]), match[3]});
    }
    return events;
}
