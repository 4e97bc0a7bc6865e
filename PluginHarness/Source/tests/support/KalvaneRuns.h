#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Runs of the kalvane program for the tests of its verbs.

struct KalvaneRun {
    int status = -1;     // the exit status; -1 when it did not exit
    int signal = 0;      // the signal that ended it, if one did
    std::string output;  // standard output and error together
    long peakKiB = 0;    // the program's peak resident memory (MeasureKalvane only)
};

// A shell command line, its standard error with its output.
KalvaneRun RunCommand(const std::string& command);
// kalvane with the arguments (a shell command line after the program).
KalvaneRun RunKalvane(const std::string& arguments);

// Starts kalvane with the arguments, its standard output and error into
// the pipe whose reading end output receives; inChild, when given, runs in
// the child first (false: the child exits with 126). The child's id, or -1.
pid_t StartKalvane(const std::vector<std::string>& arguments, int& output,
                   const std::function<bool()>& inChild = {});
// kalvane with the arguments, its output and error together, and the peak
// resident memory of its process as the system counted it.
KalvaneRun MeasureKalvane(const std::vector<std::string>& arguments);

// kalvane with the arguments, interrupted (Ctrl-C) as soon as it writes
// to standard error, which tells that its run is under way; its output is
// standard error alone. Without any output within a minute it is
// interrupted all the same and the output says so.
KalvaneRun InterruptKalvane(const std::vector<std::string>& arguments);
// The same with any signal, sent once ready answers true (asked every
// millisecond, for at most a minute), or without ready as soon as kalvane
// writes to standard error.
KalvaneRun SignalKalvane(const std::vector<std::string>& arguments, int signal,
                         const std::function<bool()>& ready = {});
// Whether a folder holds a hidden temporary of a file being replaced.
bool HoldsTemporary(const std::string& folder);

// The sample preset that ./run.sh applies, and the same quoted for a
// command line.
std::string SamplePresetFile();
std::string SamplePreset();
// The sample photo's path.
std::string SamplePhoto();

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Points the XDG folders of the runs (and of this process) at
// <folder>/home for the life of the object.
class ScopedKalvaneHome {
public:
    explicit ScopedKalvaneHome(const std::string& folder);
    ~ScopedKalvaneHome();
    ScopedKalvaneHome(const ScopedKalvaneHome&) = delete;
    ScopedKalvaneHome& operator=(const ScopedKalvaneHome&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};
