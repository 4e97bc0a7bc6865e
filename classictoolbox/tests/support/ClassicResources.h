#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ScopedTestHome.h"

// A resource file for one test, made current while the object lives.
class ClassicResources {
public:
    ClassicResources();
    ~ClassicResources();

    const std::string& folder() const { return m_folder; }
    void write(const std::string& type, int id, const std::vector<uint8_t>& bytes) const;
    void writeText(const std::string& type, int id, const std::string& text) const;
    // A string list of these items.
    void writeStringList(int id, const std::vector<std::string>& items) const;
    // What the update check reads: settings for minimum version 300, code
    // ABC, version 3.0.9, and the update strings with this feed.
    void writeUpdateResources(const std::string& feed) const;

private:
    ScopedTestHome m_home;
    std::string m_folder;
    std::string m_previous;
};
