#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ZarvelExport.h"
#include "ZarvelPluginInterface.h"

// Helpers that let a plug-in live politely inside its host: which host runs
// it, hiding the host's windows around a plug-in window, the preset path
// handed over in a descriptor and the host's working colour profile.
// None of them logs or throws: failures give false, none, 0 or an
// unchanged output.
class ZARVEL_EXPORT ZarvelPhotoshopUtils {
public:
    static constexpr int kHostTypeOther = 1;
    static constexpr int kHostTypeElements = 3;
    static constexpr uint32_t kElementsSignature = ZarvelFourCC("8ELE");
    static constexpr size_t kMaxPathBytes = 1024;

    // The host program tells its process signature once at start; a program
    // that told none has no signature.
    static void SetProcessSignature(uint32_t signature);

    // The process signature as a length-prefixed string (length byte 4,
    // then the four characters big-endian) in name[0..4]; second, when
    // given, becomes empty. 4, or 0 with an empty name without a signature.
    static int getProcessName(unsigned char name[5], std::string* second);
    // 0 when the two texts are equal as ASCII with diacritics ignored
    // ("é" equals "e"); otherwise the sign of the first difference.
    static int compareStrings(const std::string& a, const std::string& b);
    // 3 for the host signature "8ELE", 1 for any other or none.
    static int getHostType();

    // Hides (show false) or restores (show true) the host's windows;
    // nothing in the host type 3 or below the packed version 0xC00. The
    // hidden windows come back in their former order with the former main
    // window in front and key; windows the host closed meanwhile are
    // skipped.
    static void showHideHostWindows(bool show, uint32_t packedHostVersion);

    // The path under "Path" (a file URL or a plain path, at most 1024
    // bytes) appended to path. False without a descriptor, suite or key.
    static bool GetPresetPath(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor,
                              std::string& path);
    static bool GetPresetPathFilter(const FilterRecord* record, std::string& path);
    static bool GetPresetPathActionsPluginMessage(const PSActionsPlugInMessage* message, std::string& path);

    // The URL text of a preset path in its file-system form: "file://"
    // URLs are decoded (%XX), anything else is taken as a path.
    static std::string FileSystemPathOfURL(const std::string& url);
};

// The working-space profile of the host's colour settings file for an
// image mode's colour family (RGB 3, 11, 16; grey 1, 10, 17; CMYK 4, 13),
// from "<host settings folder>/Color Settings.csf". None with size 0 for
// any other mode, a missing file or a table that does not hold together.
ZARVEL_EXPORT std::unique_ptr<char[]> GetWorkingICCProfile(int imageMode, size_t& size, uint32_t packedHostVersion);
// The same from a given settings file.
ZARVEL_EXPORT std::unique_ptr<char[]> ReadWorkingICCProfile(const std::string& settingsFile, int imageMode,
                                                            size_t& size);
