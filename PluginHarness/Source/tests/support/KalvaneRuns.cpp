/*
 * Runs the program under test in child processes and gathers what it wrote and how it ended.
 * RunKalvane goes through a shell, while StartKalvane and SignalKalvane fork and exec directly, so
 * the id they hold is the program's own and can be signalled or measured. The direct runs share
 * one order: close the parent's writing end, read the pipe to its end, then wait for the child.
 * The remaining helpers find samples, list folders and redirect the XDG folders that child
 * processes inherit.
 */
#include "KalvaneRuns.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ZarvelAtomicFile.h"

KalvaneRun RunCommand(const std::string& command)
{
    KalvaneRun run;
    // The redirection is added at the end of the text, so in a list such as "a; b" it covers b
    // alone.
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        // This is the shell's status; a shell may report a killed program as an exit of 128 plus
        // the signal number.
        const int status = pclose(pipe);
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            run.signal = WTERMSIG(status);
    }
    return run;
}

KalvaneRun RunKalvane(const std::string& arguments)
{
    return RunCommand(std::string(KV_KALVANE_PROGRAM) + " " + arguments);
}

namespace {

// The argument vector of kalvane with these arguments; it points into them.
std::vector<char*> KalvaneArgv(const std::vector<std::string>& arguments)
{
    // execv takes pointers to non-const characters but does not change them, so the casts are
    // sound. The strings must outlive the vector.
    std::vector<char*> argv{const_cast<char*>("kalvane")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void TakeStatus(int status, KalvaneRun& run)
{
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
}

}  // namespace

pid_t StartKalvane(const std::vector<std::string>& arguments, int& output, const std::function<bool()>& inChild)
{
    // The vector is built before the fork, so the child need not allocate memory to prepare its
    // arguments.
    std::vector<char*> argv = KalvaneArgv(arguments);
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        // _exit leaves the exit handlers and stdio buffers copied from the parent alone. 126 tells
        // a refused preparation from 127, a failed exec.
        if (inChild && !inChild())
            _exit(126);
        execv(KV_KALVANE_PROGRAM, argv.data());
        _exit(127);
    }
    // The parent must drop its writing end, or its reads would never see the end of the output.
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return -1;
    }
    // The caller now owns this end and the child: it must close the one and wait for the other.
    output = ends[0];
    return child;
}

KalvaneRun MeasureKalvane(const std::vector<std::string>& arguments)
{
    KalvaneRun run;
    int output = -1;
    const pid_t child = StartKalvane(arguments, output);
    if (child < 0)
        return run;
    char buffer[4096];
    // Reading comes before waiting, because a child that fills the pipe blocks until somebody
    // reads it.
    for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(n));
    close(output);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child, where getrusage would mix in the other children of
    // the test process.
    if (wait4(child, &status, 0, &usage) == child) {
        TakeStatus(status, run);
        run.peakKiB = usage.ru_maxrss;
    }
    return run;
}

KalvaneRun InterruptKalvane(const std::vector<std::string>& arguments)
{
    return SignalKalvane(arguments, SIGINT);
}

KalvaneRun SignalKalvane(const std::vector<std::string>& arguments, int signal, const std::function<bool()>& ready)
{
    KalvaneRun run;
    std::vector<char*> argv = KalvaneArgv(arguments);
    int errors[2];
    if (pipe(errors) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        // Only standard error is redirected; standard output still goes where the test's own
        // output goes.
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        execv(KV_KALVANE_PROGRAM, argv.data());
        _exit(127);
    }
    close(errors[1]);
    if (child < 0) {
        close(errors[0]);
        return run;
    }
    if (ready) {
        bool seen = false;
        // ready is asked before the first sleep, so a condition that already holds costs no wait.
        for (int waited = 0; waited < 60000 && !(seen = ready()); ++waited)
            usleep(1000);
        if (!seen)
            run.output = "(not ready before the signal)\n";
    } else {
        pollfd wait{errors[0], POLLIN, 0};
        // poll also returns when the child closes its end, so an early exit does not use up the
        // minute. It consumes nothing, and the loop below still reads the first bytes.
        if (poll(&wait, 1, 60000) != 1)
            run.output = "(no progress before the interrupt)\n";
    }
    // The child has not been waited for yet, so its id cannot have passed to another process, even
    // if it has already ended.
    kill(child, signal);
    char buffer[512];
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(n));
    close(errors[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child)
        TakeStatus(status, run);
    return run;
}

std::string SamplePresetFile() { return (std::filesystem::path(KV_SAMPLES_DIR) / "warm-clarity.kvpe").string(); }

// Single quotes keep spaces in the path together for the shell; the path itself must not contain
// one.
std::string SamplePreset() { return "'" + SamplePresetFile() + "'"; }

std::string SamplePhoto() { return (std::filesystem::path(KV_SAMPLES_DIR) / "chelsea.png").string(); }

bool HoldsTemporary(const std::string& folder)
{
    for (const std::string& name : FolderEntries(folder))
        if (ZarvelAtomicFile::IsTemporaryName(name))
            return true;
    return false;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    // Only the folder's direct entries are listed, subfolders among them; a folder that cannot be
    // opened throws.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ScopedKalvaneHome::ScopedKalvaneHome(const std::string& folder)
{
    const std::string home = folder + "/home";
    for (const char* name : {"XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const char* old = std::getenv(name);
        // The marker "\x01" stands for a variable that was not set, which keeps it apart from one
        // set to an empty value, so the destructor can restore either state.
        m_saved.emplace_back(name, old ? old : "\x01");
        const std::string path = home + "/" + name;
        std::filesystem::create_directories(path);
        setenv(name, path.c_str(), 1);
    }
}

ScopedKalvaneHome::~ScopedKalvaneHome()
{
    for (const auto& [name, value] : m_saved) {
        if (value == "\x01")
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}
