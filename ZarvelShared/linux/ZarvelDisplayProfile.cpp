/*
 * Picks the ICC profile bytes that describe the display. Bytes asks ChosenPath for a file first
 * and turns to FromX11 only when no file is chosen; empty bytes stand for sRGB throughout. The
 * path for this run is process-wide state behind RunPath, so SetProfilePath has to come before the
 * call that should see it. Nothing is cached: each request reads the preference, the file or the X
 * property again.
 */
#include "ZarvelDisplayProfile.h"

#include <cstdlib>
#include <memory>

#include "KVPreferences.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

// Last: Xlib's macros (Bool, None, Status) would rename what the headers
// above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

std::string& RunPath()
{
    static std::string path;
    return path;
}

// An ICC profile is at least its 128-byte header; a few megabytes is the
// most any display profile needs.
constexpr size_t kLargestProfile = 16 * 1024 * 1024;
constexpr size_t kSmallestProfile = 128;

// The size bounds are handed to the reader, and bytes stays untouched on failure.
bool ReadProfileFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    const ZarvelWholeFile file = ReadWholeFile(path, kLargestProfile, kSmallestProfile);
    if (file.status != ZarvelWholeFileStatus::kOk)
        return false;
    bytes.assign(file.bytes.begin(), file.bytes.end());
    return true;
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

} // namespace

void ZarvelDisplayProfile::SetProfilePath(const std::string& path) { RunPath() = path; }

const std::string& ZarvelDisplayProfile::ProfilePath() { return RunPath(); }

std::string ZarvelDisplayProfile::ChosenPath()
{
    if (!RunPath().empty())
        return RunPath();
    std::string path;
    const KVPreferences preferences;
    // A failed look-up counts as no choice, whatever it may have left in path.
    if (preferences.getString(KVPreferences::kDisplayProfile, path) != 0)
        path.clear();
    return path;
}

bool ZarvelDisplayProfile::CheckChosenFile(std::string& message)
{
    message.clear();
    const std::string path = ChosenPath();
    std::vector<uint8_t> bytes;
    // No chosen file is a success too. The file is read in full and its bytes dropped, so this
    // check agrees with what Bytes would do.
    if (path.empty() || ReadProfileFile(path, bytes))
        return true;
    message = "the display profile \"" + path + "\" cannot be read; the preview uses sRGB";
    return false;
}

std::vector<uint8_t> ZarvelDisplayProfile::Bytes(Source* source)
{
    std::vector<uint8_t> bytes;
    const std::string chosen = ChosenPath();
    if (!chosen.empty()) {
        if (ReadProfileFile(chosen, bytes)) {
            if (source != nullptr)
                *source = Source::kFile;
            return bytes;
        }
        ZarvelErrors::LogEntry("ZarvelDisplayProfile::Bytes> cannot read the display profile \"%s\": sRGB is used\n",
                               chosen.c_str());
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        if (source != nullptr)
            *source = Source::kSRGB;
        return {};
    }
    bytes = FromX11();
    if (source != nullptr)
        *source = bytes.empty() ? Source::kSRGB : Source::kX11;
    return bytes;
}

std::vector<uint8_t> ZarvelDisplayProfile::FromX11()
{
    std::vector<uint8_t> bytes;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return bytes;
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(name));
    if (!display)
        return bytes;
    // True asks only for an existing atom: None means that no client has ever named this property
    // on the server, so there is nothing to read.
    const Atom atom = XInternAtom(display.get(), "_ICC_PROFILE", True);
    if (atom == None)
        return bytes;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The property length is counted in 32-bit units: 16777216 bytes make 4194304 units.
    const long longs = static_cast<long>(kLargestProfile / 4);
    const int result = XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), atom, 0, longs, False,
                                          AnyPropertyType, &type, &format, &items, &remaining, &data);
    // Bytes left over mean a profile above the limit, which is refused whole because a truncated
    // profile is useless. Format 8 ensures that items counts bytes.
    if (result == Success && data != nullptr && format == 8 && remaining == 0 &&
        items >= static_cast<unsigned long>(kSmallestProfile))
        bytes.assign(data, data + items);
    // Xlib allocates the data even for a property that was refused above, so it is freed on both
    // paths.
    if (data != nullptr)
        XFree(data);
    return bytes;
}
