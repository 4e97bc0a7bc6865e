#include "ZarvelStatusText.h"

#include "ZarvelEventCodes.h"

namespace {

struct Meaning {
    int32_t code;
    const char* text;
};

constexpr const char* kNoMemory = "not enough memory";

// The system's event codes, its host-style results and the host and
// operating-system codes its parts pass through.
constexpr Meaning kMeanings[] = {
    {kZarvelNoError, "no error"},
    {kZarvelUnexpected, "unexpected failure"},
    {kZarvelOutOfMemory, kNoMemory},
    {kZarvelMissingObject, "a required object is missing, or a read came up short"},
    {kZarvelBadArgument, "bad argument or unsupported layout"},
    {kZarvelInvalidState, "a table is not available or an object is in an invalid state"},
    {kZarvelCancelled, "cancelled"},
    {kZarvelPrefsNotSynchronised, "the preferences could not be synchronised"},
    {kZarvelPrefKeyMissing, "a preference is missing"},
    {kZarvelPrefReadFailed, "a preference could not be read"},
    {kZarvelPrefWriteFailed, "a preference could not be written"},
    {kZarvelShaderBuildFailed, "a shader could not be compiled or linked"},
    {kZarvelShaderVariableMissing, "a shader variable is missing"},
    {kZarvelMissingFile, "a file, image, resource, library or entry point is missing"},
    {kZarvelOffscreenFailed, "off-screen drawing failed"},
    {kZarvelSkinLibraryMissing, "a skin-tone library file is missing"},
    {kZarvelSkinLibraryMisnamed, "a skin-tone library file is misnamed"},
    {kZarvelSkinLibraryShort, "a skin-tone library file is shorter than its records"},
    {kZarvelErrPARM, "a required argument or object is missing, or the mode or depth is not supported"},
    {kZarvelErrParm, "the recorded settings are missing or could not be written"},
    {kZarvelErrNoMem, kNoMemory},
    // The same codes cut to the 16 bits of a filter's result.
    {kZarvelErrPARM & 0xFFFF, "a required argument or object is missing, or the mode or depth is not supported "
                              "('PARM' cut to 16 bits)"},
    {kZarvelErrParm & 0xFFFF, "the recorded settings are missing or could not be written ('Parm' cut to 16 bits)"},
    {kZarvelErrNoMem & 0xFFFF, "not enough memory ('!MEM' cut to 16 bits)"},
    {ZarvelFourCC("MEM "), kNoMemory},
    {ZarvelFourCC("!IMP"), "the host does not implement the request"},
    {ZarvelFourCC("P!Fd"), "a host suite is missing"},
    {ZarvelFourCC("!MSG"), "the plug-in does not know the host's message"},
    {1, "the host refused the request"},
    {-1, "failed"},
    {-34, "the disk is full"},
    {-36, "input/output error"},
    {-39, "the file ends early"},
    {-43, "file not found"},
    {-50, "a parameter is not valid"},
    {-54, "permission denied"},
    {-61, "no permission to write"},
    {-108, kNoMemory},
    {-128, "cancelled"},
    {-148, "a setting could not be made"},
    {-1728, "no such object"},
    {-25920, "nothing is selected"},
    {-30900, "the filter refused its parameters"},
    {0x7F00, "the filter failed"},
    // The product's alerts, as the log records one it could not show.
    {16101, "the document is not an RGB image of 8 or 16 bits a channel"},
    {16103, "the document's composite RGB channel is not the target"},
    {16104, "the preset could not be read"},
    {16108, "not enough memory or disk for the image"},
    {16109, "the filter could not complete"},
};

bool IsFourCharacterCode(int32_t status)
{
    const auto bits = static_cast<uint32_t>(status);
    for (int shift = 24; shift >= 0; shift -= 8)
        if (const uint32_t c = (bits >> shift) & 0xFFu; c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

const char* ZarvelStatusMeaning(int32_t status)
{
    for (const Meaning& m : kMeanings)
        if (m.code == status)
            return m.text;
    return nullptr;
}

std::string ZarvelStatusText(int32_t status)
{
    const char* meaning = ZarvelStatusMeaning(status);
    std::string text =
        std::string(meaning != nullptr ? meaning : "an unknown status") + " (code " + std::to_string(status);
    if (IsFourCharacterCode(status)) {
        const auto bits = static_cast<uint32_t>(status);
        text += ", '";
        for (int shift = 24; shift >= 0; shift -= 8)
            text += static_cast<char>((bits >> shift) & 0xFFu);
        text += '\'';
    }
    return text + ")";
}
