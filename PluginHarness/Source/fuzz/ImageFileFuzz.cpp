// Feeds arbitrary bytes to the host's image-file load path, as a file of
// one kind (KV_FUZZ_FORMAT: its reader is the one fuzzed), and saves what
// loads into a scratch folder of its own. Images are held to a million
// pixels so that a forged size cannot exhaust the fuzzer's memory.
#include <unistd.h>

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

// Where one input's save goes: a private folder below TMPDIR, else in
// memory-backed /dev/shm (a save flushes to the disk, which would slow
// every input down), else /tmp. The folder and whatever the save left in
// it go with the input, so that a run, however it ends, leaves nothing.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* base = std::getenv("TMPDIR");
        const char* folder = base && *base ? base : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(folder) + "/kv-image-fuzz-XXXXXX";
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
