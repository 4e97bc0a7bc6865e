// Feeds arbitrary bytes to the host's image-file load path, as a file of
// one kind (KV_FUZZ_FORMAT: its reader is the one fuzzed), and saves what
// loads into the one output file of the run. Images are held to a million
// pixels so that a forged size cannot exhaust the fuzzer's memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "HostDocumentFile.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"

namespace {

constexpr int64_t kPixelLimit = 1 << 20;

// The run's only output: a file in a private folder below TMPDIR, else in
// memory-backed /dev/shm (a save flushes to the disk, which would slow
// every input down), else /tmp.
const std::string& OutputPath()
{
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        const char* folder = base && *base ? base : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(folder) + "/kv-image-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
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
