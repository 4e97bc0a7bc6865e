/*
 * Runs a child program to its end and reports how it ended, and finds this process's own
 * executable through /proc.
 */
#include "KvaneProcessRunner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "ZarvelErrors.h"

extern char** environ;

KvaneProgramOutcome KvaneRunProgram(const std::vector<std::string>& arguments)
{
    KvaneProgramOutcome outcome;
    if (arguments.empty())
        return outcome;
    // The argument array needs writable pointers, so the words are copied; the copies must outlive
    // argv, which only points into them.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // The error comes back as the return value, not in errno. PATH is not searched, so argv[0]
    // must be a path.
    if (const int error = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ); error != 0) {
        ZarvelErrors::LogEntry("KvaneLaunchProxy> could not start %s (errno %d)\n", argv[0], error);
        return outcome;
    }
    outcome.started = true;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return outcome; // no status to read: taken as a failure
    }
    if (WIFEXITED(status))
        outcome.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

std::string KvaneOwnProgramPath()
{
    char path[PATH_MAX];
    // readlink adds no closing null, so the length alone marks the end.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return std::string(path, static_cast<size_t>(length));
}
