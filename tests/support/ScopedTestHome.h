#pragma once

#include <string>
#include <utility>
#include <vector>

// Environment variables set for a scope: each is put back as it was
// (or unset again) when the object goes.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::string>> m_saved; // name, value ("\x01" when unset)
};

// A fresh home for one test: a temporary folder with the XDG state,
// config and data folders pointed below it. The variables are restored and
// the folder removed when the object goes.
class ScopedTestHome {
public:
    ScopedTestHome();
    ~ScopedTestHome();
    ScopedTestHome(const ScopedTestHome&) = delete;
    ScopedTestHome& operator=(const ScopedTestHome&) = delete;

    const std::string& path() const { return m_path; }
    std::string state() const { return m_path + "/state"; }
    std::string config() const { return m_path + "/config"; }
    std::string data() const { return m_path + "/data"; }

    // Points the toolbox's update feed setting at a loopback port where
    // nothing listens, for tests that run the product's windows (whose
    // launch checks for updates): the check stays on this machine and
    // fails at once, silently. Call it before the test writes other
    // toolbox settings.
    void KeepUpdateChecksOnLoopback() const;

private:
    std::string m_path;
    ScopedEnvironment m_variables;
};

// Removes a file or a whole folder tree; no error when it is missing.
void RemoveTree(const std::string& path);

// Whole-file helpers for assertions.
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
