#pragma once

#include <cstdio>
#include <string>

// xmllint over an answer file in the tests. The file's path must be a
// plain one (the tests' temporary folders): it goes through the shell.
struct KvaneXmllintRun {
    int status = -1;
    std::string output;
};

inline KvaneXmllintRun RunXmllint(const std::string& arguments)
{
    KvaneXmllintRun run;
    FILE* pipe = popen(("xmllint " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The text of an XPath string expression over a file, as xmllint reads it.
inline std::string XmlValue(const std::string& file, const std::string& expression)
{
    std::string value = RunXmllint("--xpath \"" + expression + "\" '" + file + "'").output;
    if (!value.empty() && value.back() == '\n')
        value.pop_back(); // xmllint ends its answer with a line feed
    return value;
}
