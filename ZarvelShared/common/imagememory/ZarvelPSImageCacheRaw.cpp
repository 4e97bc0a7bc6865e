// ZarvelPSImageCache: raw rows from and to files.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPSImageCache.h"

// DumpToDirectory only compares its data argument with this address; on a match GetData supplies
// the rows.
unsigned char* const ZarvelPSImageCache::kDumpFromCache = reinterpret_cast<unsigned char*>(uintptr_t{0xFFFFFFFF});

namespace {

// Depth 1 picks the 8-bit modes and any other depth the 16-bit ones, so 3 channels at depth 2 give
// kModeRGB48. Counts other than 1, 3 or 4 give 0, which LoadFromFile hands on to Create.
int ModeForChannels(int channels, int bytesPerChannel)
{
    if (bytesPerChannel == 1) {
        switch (channels) {
        case 3: return ZarvelPSImageCache::kModeRGB;
        case 4: return ZarvelPSImageCache::kModeCMYK;
        case 1: return ZarvelPSImageCache::kModeGray;
        default: return 0;
        }
    }
    switch (channels) {
    case 3: return ZarvelPSImageCache::kModeRGB48;
    case 4: return ZarvelPSImageCache::kModeCMYK64;
    case 1: return ZarvelPSImageCache::kModeGray16;
    default: return 0;
    }
}

struct CloseFile {
    // unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, CloseFile>;

} // namespace

int ZarvelPSImageCache::LoadFromFile(const std::string& path, int width, int height, int channels,
                                     int bytesPerChannel)
{
    const File file(fopen(path.c_str(), "rbe"));
    if (!file) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return kZarvelMissingFile;
    }
    // A regular file too short for the rows asked for is refused before
    // any memory is taken for them.
    struct stat info;
    // Pipes and other non-regular files skip this test; a shortage there shows up in the read
    // loop. The sign tests guard the casts below, where a negative value would turn huge; such
    // sizes are left to Create.
    if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && width > 0 && height > 0 && channels > 0 &&
        bytesPerChannel > 0) {
        // 100 x 50 pixels of 3 channels at 2 bytes want 30000 bytes: a file of 29999 is refused,
        // while a longer one passes and its tail is not read.
        uint64_t wanted = 0;
        const bool overflows =
            __builtin_mul_overflow(static_cast<uint64_t>(width), static_cast<uint64_t>(height), &wanted) ||
            __builtin_mul_overflow(wanted, static_cast<uint64_t>(channels), &wanted) ||
            __builtin_mul_overflow(wanted, static_cast<uint64_t>(bytesPerChannel), &wanted);
        if (overflows || wanted > static_cast<uint64_t>(info.st_size)) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
    }
    const int created =
        Create(ModeForChannels(channels, bytesPerChannel), width, height, bytesPerChannel, channels, 0, 0, 0);
    if (created != 0) {
        ZARVEL_LOG_EVENT(created);
        return created;
    }
    // Rows adjoin only within a band, so each is read through its own GetData. After a short read
    // the rows already filled stay in the cache; callers must go by the return code.
    for (int row = 0; row < m_height; ++row) {
        const auto rowBytes = static_cast<size_t>(m_rowBytes);
        if (fread(GetData(row), 1, rowBytes, file.get()) != rowBytes) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
    }
    return 0;
}

// Folder /tmp, name a, 640 x 480, 2 bytes and 3 channels give /tmp/a-RGB640x480x16bit.raw.
std::string ZarvelPSImageCache::DumpPath(const char* folder, const char* name, int width, int height,
                                         int bytesPerChannel, int channels)
{
    std::string base = folder != nullptr ? folder : "";
    if (base.empty() || base.back() != '/')
        base += '/';
    std::string prefix = name != nullptr && name[0] != '\0' ? std::string(name) + "-" : std::string();
    char mode[24];
    switch (channels) {
    case 3: snprintf(mode, sizeof mode, "RGB"); break;
    case 4: snprintf(mode, sizeof mode, "CMYK"); break;
    case 1: snprintf(mode, sizeof mode, "GRAY"); break;
    default: snprintf(mode, sizeof mode, "?%d?", channels); break;
    }
    char tail[96];
    snprintf(tail, sizeof tail, "%s%dx%dx%dbit.raw", mode, width, height, bytesPerChannel == 2 ? 16 : 8);
    return base + prefix + tail;
}

// Height comes before width here but after it in DumpPath, and the two unnamed ints are ignored. A
// refused size or failed open ends silently.
void ZarvelPSImageCache::DumpToDirectory(unsigned char* data, int, int, int height, int width,
                                         int bytesPerChannel, int channels, const char* folder,
                                         const char* name) const
{
    if (height <= 0 || width <= 0 || bytesPerChannel <= 0 || channels <= 0)
        return;
    // Caller data must be packed, as this is also the step between its rows.
    const int64_t rowBytes = static_cast<int64_t>(width) * bytesPerChannel * channels;
    // Rows from this cache must lie inside its pixel plane.
    if (data == kDumpFromCache && (height > m_height || rowBytes > m_rowBytes))
        return;
    const File file(fopen(DumpPath(folder, name, width, height, bytesPerChannel, channels).c_str(), "wbe"));
    if (!file)
        return;
    // A missing row or failed write ends the dump and leaves a shorter file; null data stops at
    // row 0.
    for (int row = 0; row < height; ++row) {
        const unsigned char* source = data == kDumpFromCache ? GetData(row) : data + row * rowBytes;
        if (source == nullptr || fwrite(source, 1, static_cast<size_t>(rowBytes), file.get()) != static_cast<size_t>(rowBytes))
            break;
    }
}

void ZarvelPSImageCache::DumpToDirectory(const char* folder, const char* name) const
{
    // Extra channels are interleaved into each row, so they count towards its length.
    DumpToDirectory(kDumpFromCache, 0, 0, m_height, m_width, m_bytesPerChannel, m_channels + m_extraChannels,
                    folder, name);
}

void ZarvelPSImageCache::DumpToDesktop(const char* name) const
{
    // The temporary string lives until the call returns, which keeps the pointer valid.
    DumpToDirectory(SpecialFolderPath(kZarvelDesktopFolder).c_str(), name);
}

void ZarvelPSImageCache::DumpToDesktop() const
{
    // Without a name the file has no prefix, so dumps of equal format and size replace one
    // another.
    DumpToDesktop(nullptr);
}

void ZarvelPSImageCache::DumpToDesktop(unsigned char* data, int height, int width, int bytesPerChannel,
                                       int channels, const char* name) const
{
    DumpToDirectory(data, 0, 0, height, width, bytesPerChannel, channels, SpecialFolderPath(kZarvelDesktopFolder).c_str(),
                    name);
}
