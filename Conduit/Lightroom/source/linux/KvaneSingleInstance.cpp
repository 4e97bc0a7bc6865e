#include "KvaneSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "KvaneBridgePlatform.h"
#include "ZarvelErrors.h"

namespace {

constexpr int kFrontRequestSignal = SIGUSR1;
// How long a later copy waits for the first to write its process id.
constexpr int kPidWaitSteps = 100;
constexpr useconds_t kPidWaitStepMicroseconds = 10'000;

std::atomic<bool> sFrontRequested{false};
int sLockFd = -1; // held for the life of the process

void OnFrontRequest(int)
{
    sFrontRequested.store(true);
}

pid_t ReadHolderPid(int fd)
{
    char text[32] = {};
    const ssize_t length = pread(fd, text, sizeof text - 1, 0);
    if (length <= 0)
        return 0;
    return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}

} // namespace

std::string KvaneSingleInstance::LockPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/KvanePalette.lock";
    return "/tmp/KvanePalette-" + std::to_string(getuid()) + ".lock";
}

int KvaneSingleInstance::Enforce(const std::string& lockPath)
{
    // Ready for a later copy's request before that copy can find us.
    struct sigaction action {};
    action.sa_handler = OnFrontRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kFrontRequestSignal, &action, nullptr);

    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return ZARVEL_LOGGED(kZarvelMissingFile);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
            ZarvelErrors::LogEntry("EnforceSingleAppInstance> could not record the process id\n");
        sLockFd = fd;
        return 0;
    }
    // The lock is taken: another copy runs, whether or not it has written
    // its id yet.
    pid_t holder = 0;
    for (int step = 0; step < kPidWaitSteps && (holder = ReadHolderPid(fd)) <= 0; ++step)
        usleep(kPidWaitStepMicroseconds);
    close(fd);
    if (holder > 0 && holder != getpid())
        kill(holder, kFrontRequestSignal);
    return KvaneBridgePlatform::kAnotherCopyRuns;
}

bool KvaneSingleInstance::TakeFrontRequest()
{
    return sFrontRequested.exchange(false);
}
