#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Processes of another user for the tests that play one: they run as root
// here and fork children that drop to "nobody".
constexpr uid_t kNobody = 65534;

// Whether another user can reach into the folder: every folder above it
// lets others pass.
inline bool OthersCanPassTo(std::string folder)
{
    while (folder.size() > 1) {
        folder.erase(folder.rfind('/'));
        struct stat info {};
        if (stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return false;
    }
    return true;
}

// A child process that runs as the user, does its part and then waits to
// be ended; it keeps whatever it opened. A SIGUSR1 ends it, as it ends a
// process that does not expect one.
class KvaneTestProcess {
public:
    // A process that only waits.
    explicit KvaneTestProcess(uid_t user) : KvaneTestProcess(user, [] { return true; }) {}
    // Starts it and waits until its part is done; Ready() tells whether it was.
    KvaneTestProcess(uid_t user, const std::function<bool()>& part)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            signal(SIGUSR1, SIG_DFL);
            if (user != getuid() && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0))
                _exit(1);
            if (!part())
                _exit(1);
            const char done = 1;
            if (write(ready[1], &done, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char done = 0;
        m_ready = m_pid > 0 && read(ready[0], &done, 1) == 1;
        close(ready[0]);
    }
    ~KvaneTestProcess() { static_cast<void>(EndingSignal()); }
    KvaneTestProcess(const KvaneTestProcess&) = delete;
    KvaneTestProcess& operator=(const KvaneTestProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Ready() const { return m_ready; }

    // Ends it with SIGTERM and answers the signal that ended it: SIGUSR1
    // when one was sent to it before (pending signals go lowest first).
    int EndingSignal()
    {
        if (m_pid <= 0)
            return 0;
        kill(m_pid, SIGTERM);
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, 0);
        m_pid = -1;
        return ended > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};
