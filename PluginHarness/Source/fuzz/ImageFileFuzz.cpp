// Feeds arbitrary bytes to the host's image-file load path, as a file of
// one kind (KV_FUZZ_FORMAT: its reader is the one fuzzed), and saves what
// loads into the one output file of the run. Images are held to a million
// pixels so that a forged size cannot exhaust the fuzzer's memory.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "HostDocumentFile.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"

namespace {

constexpr int64_t kPixelLimit = 1 << 20;
constexpr const char* kFolderPrefix = "kv-image-fuzz-";

std::string& OwnFolder()
{
    static std::string folder;
    return folder;
}

void RemoveOwnFolder()
{
    std::error_code failure;
    std::filesystem::remove_all(OwnFolder(), failure);
}

// Folders of runs whose process is gone: a run ended by a crash or a
// signal leaves its folder, which the next run removes.
void SweepDeadRuns(const std::string& base)
{
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(base, failure)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kFolderPrefix), &end, 10);
        if (pid > 0 && *end == '-' && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), failure);
    }
}

// The run's only output: a file in a private folder below TMPDIR, else in
// memory-backed /dev/shm (a save flushes to the disk, which would slow
// every input down), else /tmp. The folder goes when the run ends.
const std::string& OutputPath()
{
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        const std::string folder = base && *base ? base : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        SweepDeadRuns(folder);
        std::string pattern = folder + "/" + kFolderPrefix + std::to_string(getpid()) + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        OwnFolder() = pattern;
        std::atexit(RemoveOwnFolder);
        return pattern + "/output";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    if (ImageFile::Detect(bytes) != KV_FUZZ_FORMAT)
        return 0;
    PSEmulator host;
    HostDocumentFile file;
    file.SetPixelLimit(kPixelLimit);
    if (file.Load(bytes, "input", host).ok())
        static_cast<void>(file.Save(OutputPath(), host));
    return 0;
}
