#pragma once

#include <cstdint>
#include <functional>

#include "ZarvelExport.h"

// The classic toolbox's library interface: one dispatcher that serves a
// request block, and thin wrappers that fill the block for one request
// each. Every request works on the caller's current resource file, which
// is current again when the dispatcher returns.
enum : uint16_t {
    kToolboxSelectorAbout = 0,
    kToolboxSelectorLaunchURLText = 6,
    kToolboxSelectorCheckUpdate = 8,
};

struct ToolboxLibParamBlock {
    uint16_t selector = 0;
    unsigned char aboutFlag = 0;   // carried along; the about box does not depend on it
    const char* urlText = nullptr; // not terminated
    int32_t urlLength = 0;
    int16_t urlResult = 0;
    int32_t updateCheckFlag = 0;   // true when the user asked
    int32_t updateCheckResult = 0;
};

// What the requests do; the window layer provides them.
struct TkToolboxServices {
    std::function<void(int16_t dialogId, int16_t pictureId, int16_t stringsId, int16_t firstTextId)> splashScreen;
    std::function<int16_t(const char* text, int32_t length)> launchURL;
    std::function<int32_t(bool userInitiated)> checkUpdate;
};

// The about request's resources.
inline constexpr int16_t kAboutDialogId = 26004;
inline constexpr int16_t kAboutPictureId = 25003;
inline constexpr int16_t kAboutStringsId = 25000;
inline constexpr int16_t kAboutFirstTextId = 25000;

// Serves one request with the services; any other selector does nothing.
ZARVEL_EXPORT void TkDispatchRequest(ToolboxLibParamBlock& block, const TkToolboxServices& services);

extern "C" {
ZARVEL_EXPORT void TkToolboxLibMain(ToolboxLibParamBlock* block);
ZARVEL_EXPORT void TkAboutProduct(unsigned char flag);
ZARVEL_EXPORT void TkLaunchURLText(const char* text, int32_t length, int16_t* result);
// 1 when a newer build was downloaded completely, else 0.
ZARVEL_EXPORT int32_t TkCheckUpdate(unsigned char userInitiated);
// Opens the address in the default browser: 0, or -1 when it was refused
// (not http, https or a local file) or could not be opened.
ZARVEL_EXPORT int16_t TkLaunchURLChars(const char* text, int32_t length);
// The same for a length-prefixed string.
ZARVEL_EXPORT void TkLaunchURL(const unsigned char* pascalString);
}
