/*
 * Runs a callable or an external program in a forked process and folds the way it ended into one
 * int. RunProgram wraps its exec in RunInChild, which forks and then blocks until that child is
 * collected.
 */
#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

int StartChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Stays the exit code when body throws, because the empty handler leaves it untouched.
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    return static_cast<int>(pid);
}

int WaitForChild(int pid)
{
    if (pid < 0)
        return -1;
    int status = 0;
    // A signal handled in the parent can interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 128 + 9 = 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

int RunInChild(const std::function<int()>& body) { return WaitForChild(StartChild(body)); }

int RunProgram(const std::vector<std::string>& argv)
{
    return RunInChild([&] {
        std::vector<char*> arguments;
        for (const std::string& argument : argv)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        return 127;
    });
}
