/*
 * Holds the choices for a batch run, checks them and turns them into file names and sizes. The
 * output name is built from an ordered list of naming elements, each with a pointer back to the
 * settings that own it, from which it takes its default text. Copying therefore has to redirect
 * those pointers. Sizes are stored in pixels or percent, and the setters convert from the unit
 * shown, limit the value and report when they had to change it. Validate gives a number for the
 * first problem found, or 0.
 */
#include "BatchSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace {

// Today as two-digit year, month and day.
std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::string BaseNameOf(const std::string& name)
{
    // Cuts at the last dot, so "a.b.jpg" gives "a.b".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// R(x): x + 0.5 truncated, kept inside what an int32 holds.
int32_t Rounded(double value)
{
    // The limits come before the cast because converting a double outside the int32 range is
    // undefined. Truncation goes towards zero: 2.6 becomes 3, but -2.6 becomes -2.
    return static_cast<int32_t>(std::clamp(value + 0.5, -2147483648.0, 2147483647.0));
}

// The serial number's text: the start value from the element's text plus
// the index, zero-padded to the text's length. The width is limited to
// what an int64 can show, so any text from a file gives a defined name.
std::string SerialText(const std::string& text, int64_t index)
{
    constexpr int kMaxDigits = 19;
    errno = 0;
    char* end = nullptr;
    long long start = std::strtoll(text.c_str(), &end, 10);
    // Text that does not start with a number, or a negative one, counts from 0, while its length
    // still sets the width: "abc" at index 2 gives "002".
    if (end == text.c_str() || start < 0)
        start = 0;
    // Compared by subtraction so that the sum cannot overflow; past the limit the number stays at
    // the largest value. "0001" at index 11 gives "0012", and "99" at index 1 grows to "100", as
    // the width is only a minimum.
    const long long number = start > INT64_MAX - index ? INT64_MAX : start + index;
    const int width = static_cast<int>(std::min<size_t>(text.size(), kMaxDigits));
    char out[64];
    std::snprintf(out, sizeof out, "%0*lld", width, number);
    return out;
}

} // namespace

// --- Naming elements -----------------------------------------------------

BatchSettings::BatchNaming::BatchNaming(BatchSettings* owner, int32_t type) : m_owner(owner) { SetType(type); }

void BatchSettings::BatchNaming::SetType(int32_t type)
{
    // Choosing the type already set keeps the text the user typed; a real change replaces it with
    // the default for the new type.
    if (type == m_type)
        return;
    m_type = type;
    switch (type) {
    case kBaseName: m_text = m_owner != nullptr ? m_owner->sampleBaseName : std::string(); break;
    case kFullName: m_text = m_owner != nullptr ? m_owner->sampleFullName : std::string(); break;
    case kSerial: m_text = "0001"; break;
    case kDate: m_text = m_owner != nullptr ? m_owner->dateText : std::string(); break;
    default: m_text.clear(); break;
    }
}

int BatchSettings::BatchNaming::Validate() const { return m_text.empty() ? 3 : 0; }

// --- Resize and profile options -------------------------------------------

int BatchSettings::ResizeOptions::Validate(bool forJpeg) const
{
    // Files report 4 to 6 and the extra JPEGs 7 to 9, for size, resolution and profile in that
    // order.
    const int base = forJpeg ? 7 : 4;
    const bool sizeOk = sizeUnit == kPercent ? percent > 0 : width > 0 && height > 0;
    if (resizeToFit && !sizeOk)
        return base;
    // Written as a negation so that a resolution that is not a number is refused too.
    if (resizeToFit && !(resolution > 0))
        return base + 1;
    if (convertProfile && profileName.empty())
        return base + 2;
    return 0;
}

double BatchSettings::ResizeOptions::GetSize(int32_t pixels) const
{
    switch (sizeUnit) {
    case kPixels: return pixels;
    case kPercent: return percent;
    case kInches: return pixels / resolution;
    case kCentimetres: return pixels * 2.54 / resolution;
    default: return 0;
    }
}

// Takes a value in the current unit and stores it as percent or pixels. True means the value was
// out of range and has been rewritten to the limit, so the caller must show it again.
bool BatchSettings::ResizeOptions::SetSize(double& value, int32_t& pixels)
{
    if (sizeUnit == kPercent) {
        const int32_t wanted = Rounded(value);
        percent = std::clamp(wanted, 0, kMaxPercent);
        if (percent == wanted)
            return false;
        value = percent;
        return true;
    }
    int32_t wanted = 0;
    switch (sizeUnit) {
    case kPixels: wanted = Rounded(value); break;
    case kInches: wanted = Rounded(value * resolution); break;
    case kCentimetres: wanted = Rounded(value * resolution / 2.54); break;
    default: return false;
    }
    pixels = std::clamp(wanted, 0, kMaxPixels);
    if (pixels == wanted)
        return false;
    value = GetSize(pixels);
    return true;
}

double BatchSettings::ResizeOptions::GetResolution() const
{
    return resolutionUnit == 1 ? resolution / 2.54 : resolution;
}

bool BatchSettings::ResizeOptions::SetResolution(double& value)
{
    const double wanted = resolutionUnit == 1 ? value * 2.54 : value;
    const double limited = std::clamp(wanted, kMinResolution, kMaxResolution);
    // In physical units the printed size is kept and the pixels follow: 3000 pixels at 300 are 10
    // inches, so at 150 they become 1500. This must happen before resolution is overwritten, as
    // the old value is the divisor.
    if (sizeUnit == kInches || sizeUnit == kCentimetres) {
        width = Rounded(width * limited / resolution);
        height = Rounded(height * limited / resolution);
    }
    resolution = limited;
    if (limited == wanted)
        return false;
    value = GetResolution();
    return true;
}

// --- Settings ------------------------------------------------------------------

BatchSettings::BatchSettings(const char* sampleFileName) : dateText(TodayText())
{
    if (sampleFileName != nullptr) {
        sampleFullName = sampleFileName;
        sampleBaseName = BaseNameOf(sampleFullName);
    }
    // Added after the sample names are set, since an element may take its text from them.
    m_naming.emplace_back(this, BatchNaming::kText);
    m_naming.emplace_back(this, BatchNaming::kSerial);
}

BatchSettings::BatchSettings(const BatchSettings& other) { *this = other; }

BatchSettings& BatchSettings::operator=(const BatchSettings& other)
{
    if (this == &other)
        return *this;
    stackType = other.stackType;
    stackPresetName = other.stackPresetName;
    sourceType = other.sourceType;
    sourceFolder = other.sourceFolder;
    sourceIncludeSubfolders = other.sourceIncludeSubfolders;
    destinationType = other.destinationType;
    destinationFolder = other.destinationFolder;
    destinationMatchSubfolders = other.destinationMatchSubfolders;
    fileType = other.fileType;
    fileJpegQuality = other.fileJpegQuality;
    fileTiffLZW = other.fileTiffLZW;
    fileFlattenLayers = other.fileFlattenLayers;
    fileOptions = other.fileOptions;
    jpegSaveAdditional = other.jpegSaveAdditional;
    jpegJpegQuality = other.jpegJpegQuality;
    jpegOptions = other.jpegOptions;
    watermarkEnabled = other.watermarkEnabled;
    watermarkJpegOnly = other.watermarkJpegOnly;
    watermarkPosition = other.watermarkPosition;
    watermarkFile = other.watermarkFile;
    dateText = other.dateText;
    sampleBaseName = other.sampleBaseName;
    sampleFullName = other.sampleFullName;
    m_naming = other.m_naming;
    // The copied elements still point to the other object, which may be gone before this one.
    RepointNamings();
    return *this;
}

void BatchSettings::RepointNamings()
{
    for (BatchNaming& naming : m_naming)
        naming.m_owner = this;
}

int BatchSettings::Validate() const
{
    // Folder rules apply only to folder runs and naming rules only when saving to a destination
    // folder; for open documents only the watermark is checked.
    const bool fromFolder = sourceType == kSourceFolder;
    const bool toFolder = fromFolder && destinationType == kDestinationFolder;
    if (fromFolder && sourceFolder.empty())
        return 1;
    if (toFolder && destinationFolder.empty())
        return 2;
    if (toFolder && std::any_of(m_naming.begin(), m_naming.end(), [](const BatchNaming& n) { return n.Validate() != 0; }))
        return 3;
    if (fromFolder) {
        if (const int status = fileOptions.Validate(false); status != 0)
            return status;
        if (jpegSaveAdditional)
            if (const int status = jpegOptions.Validate(true); status != 0)
                return status;
    }
    if (watermarkEnabled && watermarkFile.empty())
        return 10;
    return 0;
}

BatchSettings::BatchNaming* BatchSettings::GetBatchNamingAt(size_t index)
{
    return index < m_naming.size() ? &*std::next(m_naming.begin(), static_cast<std::ptrdiff_t>(index)) : nullptr;
}

const BatchSettings::BatchNaming* BatchSettings::GetBatchNamingAt(size_t index) const
{
    return index < m_naming.size() ? &*std::next(m_naming.begin(), static_cast<std::ptrdiff_t>(index)) : nullptr;
}

BatchSettings::BatchNaming* BatchSettings::InsertBatchNamingAt(size_t index)
{
    // An index past the end appends.
    const auto at = std::next(m_naming.begin(), static_cast<std::ptrdiff_t>(std::min(index, m_naming.size())));
    return &*m_naming.emplace(at, this, BatchNaming::kText);
}

void BatchSettings::DeleteBatchNamingAt(size_t index)
{
    if (index < m_naming.size())
        m_naming.erase(std::next(m_naming.begin(), static_cast<std::ptrdiff_t>(index)));
}

void BatchSettings::ApplyBatchNamings(std::string& name, int64_t index) const
{
    // name is both input and output, so it is copied before being cleared. The result has no
    // extension unless a full-name element brings one: "x.tif" with a base name and the serial
    // "0001" at index 2 gives "x0003".
    const std::string full = name;
    const std::string base = BaseNameOf(full);
    name.clear();
    for (const BatchNaming& naming : m_naming) {
        switch (naming.Type()) {
        case BatchNaming::kBaseName: name += base; break;
        case BatchNaming::kFullName: name += full; break;
        case BatchNaming::kText:
        case BatchNaming::kDate: name += naming.Text(); break;
        case BatchNaming::kSerial: name += SerialText(naming.Text(), index); break;
        default: break;
        }
    }
}

void BatchSettings::GetSampleFileName(std::string& name) const
{
    name = sampleFullName;
    ApplyBatchNamings(name, 0);
}

std::string BatchSettings::NormalisedFolder(const std::string& folder)
{
    std::string normal;
    normal.reserve(folder.size());
    // Runs of slashes shrink to one and a trailing slash goes, but a lone "/" stays: "//a///b/"
    // becomes "/a/b".
    for (const char c : folder)
        if (c != '/' || normal.empty() || normal.back() != '/')
            normal += c;
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

void BatchSettings::NormaliseFolders()
{
    sourceFolder = NormalisedFolder(sourceFolder);
    destinationFolder = NormalisedFolder(destinationFolder);
}

std::string BatchSettings::PathBelow(const std::string& folder, const std::string& path)
{
    // The slash after the folder must be there, or "/in" would also match "/input/x.jpg". For
    // "/in" and "/in/a/x.jpg" the cut is at 4 and leaves "a/x.jpg"; the root already ends in its
    // slash, so there the cut is at 1. A path not below the folder comes back whole, which
    // MatchSubfolders tests for.
    const size_t prefix = folder == "/" ? 1 : folder.size() + 1;
    const bool below = !folder.empty() && path.size() > prefix && path.compare(0, folder.size(), folder) == 0 &&
                       path[prefix - 1] == '/';
    return below ? path.substr(prefix) : path;
}
