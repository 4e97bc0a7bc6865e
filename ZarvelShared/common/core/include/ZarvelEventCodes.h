#pragma once

#include <cstdint>

// The system's own event codes. Every other integer that is logged or
// returned is a host, operating-system, OpenGL or colour-management code
// passed through unchanged.
enum ZarvelEventCode : int32_t {
    kZarvelNoError = 0,
    kZarvelUnexpected = 1001,           // unforeseen exception or unhandled case
    kZarvelOutOfMemory = 1002,
    kZarvelMissingObject = 1003,        // missing, not initialised, or short read
    kZarvelBadArgument = 1005,          // bad argument or unsupported layout
    kZarvelInvalidState = 1006,         // table not available or invalid state
    kZarvelCancelled = 1007,
    kZarvelPrefsNotSynchronised = 1008,
    kZarvelPrefKeyMissing = 1009,       // returned, never logged
    kZarvelPrefReadFailed = 1010,
    kZarvelPrefWriteFailed = 1011,
    kZarvelShaderBuildFailed = 1012,
    kZarvelShaderVariableMissing = 1013,
    kZarvelMissingFile = 1016,          // file, image, resource, library or entry point
    kZarvelOffscreenFailed = 1017,
    kZarvelSkinLibraryMissing = 1022,
    kZarvelSkinLibraryMisnamed = 1023,
    kZarvelSkinLibraryShort = 1025,
};

// A four-character code as the host packs it: first character in the
// most significant byte.
constexpr int32_t ZarvelFourCC(const char (&s)[5])
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(s[3])));
}

// Host-style results that stand beside the event codes.
constexpr int32_t kZarvelErrPARM = ZarvelFourCC("PARM");  // argument, mode or depth not supported
constexpr int32_t kZarvelErrParm = ZarvelFourCC("Parm");  // recorded settings could not be written
constexpr int32_t kZarvelErrNoMem = ZarvelFourCC("!MEM"); // no memory for a buffer

static_assert(kZarvelErrPARM == 1346458189);
static_assert(kZarvelErrParm == 1348563565);
static_assert(kZarvelErrNoMem == 558712141);
