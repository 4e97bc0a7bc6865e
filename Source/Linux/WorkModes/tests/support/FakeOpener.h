#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedTestHome.h"

// An "xdg-open" of the test's own, first on PATH for the object's life:
// it opens nothing and notes each address or file it is given, one a line.
class FakeOpener {
public:
    explicit FakeOpener(const std::string& folder) : m_log(folder + "/opened.txt")
    {
        const std::string bin = folder + "/bin";
        ::mkdir(bin.c_str(), 0755);
        {
            std::ofstream opener(bin + "/xdg-open");
            opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_log << "'\n";
        }
        EXPECT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
        const char* path = std::getenv("PATH");
        m_path.Set("PATH", bin + ":" + (path != nullptr ? path : ""));
    }

    std::vector<std::string> Opened() const
    {
        std::vector<std::string> opened;
        std::istringstream lines(ReadFileText(m_log));
        for (std::string line; std::getline(lines, line);)
            opened.push_back(line);
        return opened;
    }

private:
    std::string m_log;
    ScopedEnvironment m_path;
};
