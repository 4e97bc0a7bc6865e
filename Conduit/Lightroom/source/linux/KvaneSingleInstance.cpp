#include "KvaneSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "KvaneBridgeMain.h"
#include "KvaneBridgePlatform.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

constexpr int kFrontRequestSignal = SIGUSR1;
constexpr const char* kLockFileName = "KvanePalette.lock";
constexpr mode_t kPrivateFolderMode = 0700;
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

// Whether the process runs as this user, real and effective: a process id
// in the lock file is signalled only then (root may signal anyone).
bool ProcessIsThisUsers(pid_t pid)
{
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    std::FILE* file = std::fopen(status.c_str(), "re");
    if (file == nullptr)
        return false;
    char line[256];
    bool same = false;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long real = 0;
        unsigned long effective = 0;
        if (std::sscanf(line, "Uid: %lu %lu", &real, &effective) == 2) {
            same = real == getuid() && effective == geteuid();
            break;
        }
    }
    std::fclose(file);
    return same;
}

// Why the lock cannot be had, for the user and the log.
int Refused(const std::string& why)
{
    KvaneTellUser(why);
    return ZARVEL_LOGGED(kZarvelMissingFile);
}

// The per-user folder in a shared temporary folder, made when missing.
std::string PrivateFolderIn(const std::string& parent)
{
    if (parent.empty() || parent[0] != '/')
        return {};
    const std::string folder = parent + "/kvane-" + std::to_string(getuid());
    // An existing folder is taken only as it is: never chmod'ed or chown'ed,
    // so that another user's folder of that name is passed over.
    if (mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
        return {};
    return folder;
}

} // namespace

bool KvaneSingleInstance::IsPrivateFolder(const std::string& folder)
{
    struct stat info {};
    return !folder.empty() && folder[0] == '/' && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::string KvaneSingleInstance::LockPath()
{
    // Each folder is made only when the ones before it are not private.
    const std::function<std::string()> candidates[] = {
        [] {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            return std::string(runtime != nullptr ? runtime : "");
        },
        [] {
            const char* tmp = std::getenv("TMPDIR");
            return PrivateFolderIn(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp");
        },
        [] {
            const std::string folder = ZarvelErrors::LogFolderPath();
            static_cast<void>(MakeFolders(folder, kPrivateFolderMode));
            return folder;
        },
    };
    for (const auto& candidate : candidates)
        if (const std::string folder = candidate(); IsPrivateFolder(folder))
            return folder + "/" + kLockFileName;
    return {};
}

int KvaneSingleInstance::Enforce(const std::string& lockPath)
{
    // Ready for a later copy's request before that copy can find us.
    struct sigaction action {};
    action.sa_handler = OnFrontRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kFrontRequestSignal, &action, nullptr);

    if (lockPath.empty())
        return Refused("no folder of this user's own holds the lock: set XDG_RUNTIME_DIR to a folder only you "
                       "can enter and write");
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return ZARVEL_LOGGED(kZarvelMissingFile);
    // Another user's file says nothing about this user's copies.
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return Refused("the lock file " + lockPath + " is not a file of this user's own; it was left alone");
    }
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
    if (holder > 0 && holder != getpid() && ProcessIsThisUsers(holder))
        kill(holder, kFrontRequestSignal);
    return KvaneBridgePlatform::kAnotherCopyRuns;
}

bool KvaneSingleInstance::TakeFrontRequest()
{
    return sFrontRequested.exchange(false);
}
