// Every outside program the product starts must be on a fresh machine:
// the set-up script installs it, and each is run here for real, so a
// package missing from the list fails the suite instead of a user's click.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProgramRun {
    const char* program;  // as the product names it, found on PATH
    const char* argument; // a harmless call that only answers
    const char* usedFor;
};

// xdg-open: addresses, help pages and files in the user's applications
// (ZarvelUtils::launchURL and launchFile). The bridge's `kalvane` is the
// project's own program and is tested where it is built.
const ProgramRun kProgramsTheProductRuns[] = {
    {"xdg-open", "--version", "opening addresses and files"},
};

int RunAndWait(const char* program, const char* argument)
{
    std::string name = program, word = argument;
    char* argv[] = {name.data(), word.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -error;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -errno;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ProgramsTheProductRuns, EachIsInstalledAndAnswers)
{
    for (const ProgramRun& run : kProgramsTheProductRuns)
        EXPECT_EQ(RunAndWait(run.program, run.argument), 0)
            << run.program << " (" << run.usedFor << ") is missing or failed: scripts/debian-packages.txt must list its package";
}

} // namespace
