// Feeds arbitrary bytes to the host's image-file load path, as a file of
// one kind (KV_FUZZ_FORMAT: its reader is the one fuzzed), and saves what
// loads into a scratch folder of its own. Images are held to a million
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

#include "HostDocumentFile.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"

namespace {

constexpr int64_t kPixelLimit = 1 << 20;
constexpr const char* kFolderPrefix = "kv-image-fuzz-";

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

// Where scratch folders go: below TMPDIR, else in memory-backed /dev/shm
// (a save flushes to the disk, which would slow every input down), else
// /tmp. Swept of dead runs' folders once per run.
const std::string& ScratchBase()
{
    static const std::string base = [] {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string folder = tmpdir && *tmpdir ? tmpdir : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        SweepDeadRuns(folder);
        return folder;
    }();
    return base;
}

// Where one input's save goes. The folder and whatever the save left in it
// go with the input, so that a run that ends normally leaves nothing; its
// name carries the process id for the sweep above.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = ScratchBase() + "/" + kFolderPrefix + std::to_string(getpid()) + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Output() const { return m_path + "/output"; }

private:
    std::string m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    if (ImageFile::Detect(bytes) != KV_FUZZ_FORMAT)
        return 0;
    PSEmulator host;
    HostDocumentFile file;
    file.SetPixelLimit(kPixelLimit);
    if (file.Load(bytes, "input", host).ok()) {
        const ScratchFolder scratch;
        static_cast<void>(file.Save(scratch.Output(), host));
    }
    return 0;
}
