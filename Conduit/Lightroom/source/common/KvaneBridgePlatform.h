#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class KvanePaletteModel;

// How a program the bridge started ended.
struct KvaneProgramOutcome {
    bool started = false; // false when it could not be started at all
    int exitStatus = -1;  // its exit status, when it exited
    int signal = 0;       // the signal that ended it, if one did
};

// What befell a watched file.
enum class KvaneFileEvent {
    kTimedOut, // nothing within the time allowed
    kDeleted,  // its last name was removed (or another file renamed over it)
    kChanged,  // written, extended, its attributes or links changed, renamed, its volume gone
    kFailed,   // the watch could not be read
};

// A watch on one file, held until it goes.
class KvaneFileWatch {
public:
    virtual ~KvaneFileWatch() = default;
    // Waits at most the timeout for the file's next event.
    virtual KvaneFileEvent Next(std::chrono::milliseconds timeout) = 0;
};

// What the bridge needs of the platform it runs on.
class KvaneBridgePlatform {
public:
    static constexpr int kAnotherCopyRuns = 2000;

    virtual ~KvaneBridgePlatform() = default;

    // 0 when this copy may run; kAnotherCopyRuns when another copy runs
    // (it was asked to come to the front); another code when the check
    // itself failed.
    virtual int EnforceSingleAppInstance() = 0;
    // The palette's modal run over the model: 0 (Open or Apply Preset),
    // 1007 (Cancel) or the failure.
    virtual int ShowPalette(KvanePaletteModel& model) = 0;
    // Tells the user (an alert with its title); returns when the user has
    // read it.
    virtual void ShowAlert(const std::string& title, const std::string& text) = 0;
    // Runs the program (arguments[0]) with the arguments, each one word
    // that no shell sees, and waits for it.
    virtual KvaneProgramOutcome RunProgram(const std::vector<std::string>& arguments) = 0;
    // A watch on the file; null when it cannot be watched (no such file).
    virtual std::unique_ptr<KvaneFileWatch> WatchFile(const std::string& path) = 0;

protected:
    KvaneBridgePlatform() = default;
};
