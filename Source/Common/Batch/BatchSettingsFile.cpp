// The "kvbp" file: BatchSettings as an XML property list. Values out of
// range are corrected as they are read; a file that is not a dictionary
// changes nothing.
#include <algorithm>
#include <string_view>

#include "BatchSettings.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

// Both limits are inclusive. When hasFallback is false the fallback member is ignored and a value
// outside the range goes to the nearer limit instead.
struct IntRange {
    int32_t min;
    int32_t max;
    bool hasFallback;
    int32_t fallback;
};

// A 5 read under this range becomes 0, not 1, because the fallback wins over the nearer limit.
constexpr IntRange kZeroOrOne{0, 1, true, 0};
constexpr IntRange kFileTypes{0, 3, true, 0};
// With no fallback, 15 becomes 12 and -3 becomes 0.
constexpr IntRange kQuality{0, 12, false, 0};
// Any number outside 0 to 4 becomes 2: both 9 and -1 end there.
constexpr IntRange kPositions{0, 4, true, 2};
constexpr IntRange kNamingTypes{0, 4, true, 2};
constexpr IntRange kPixelsRange{0, BatchSettings::ResizeOptions::kMaxPixels, false, 0};
constexpr IntRange kPercentRange{0, BatchSettings::ResizeOptions::kMaxPercent, false, 0};
constexpr IntRange kSizeUnits{0, 3, true, 0};

// A value inside the range is taken; outside it the fallback, else the
// nearer limit.
int32_t Corrected(int64_t value, const IntRange& range)
{
    // The cast loses nothing, since the value lies between two int32_t limits.
    if (value >= range.min && value <= range.max)
        return static_cast<int32_t>(value);
    if (range.hasFallback)
        return range.fallback;
    return value < range.min ? range.min : range.max;
}

// Missing or mistyped keys keep the default. True when the key held a
// value that had to be corrected.
bool ReadInt(ZarvelPlistView dictionary, std::string_view key, const IntRange& range, int32_t& field)
{
    // The number is read at 64 bits so that a large one is corrected and not wrapped. 4294967297
    // cut to 32 bits would be 1 and pass under kZeroOrOne; here it is seen as out of range and
    // becomes 0.
    int64_t value = 0;
    if (dictionary.getInteger(key, value) != ZarvelPlistStatus::kOk)
        return false;
    field = Corrected(value, range);
    // Corrected returns an accepted value unchanged, so a difference means that the stored number
    // was out of range.
    return field != value;
}

void ReadBool(ZarvelPlistView dictionary, std::string_view key, bool& field)
{
    // The read goes into a local, so a failed one cannot disturb the field.
    bool value = false;
    if (dictionary.getBool(key, value) == ZarvelPlistStatus::kOk)
        field = value;
}

void ReadString(ZarvelPlistView dictionary, std::string_view key, std::string& field)
{
    std::string value;
    if (dictionary.getString(key, value) == ZarvelPlistStatus::kOk)
        field = std::move(value);
}

// The two dictionaries are read independently: when one is missing, its options keep their values
// and the other is still applied.
void ReadResize(ZarvelPlistView root, std::string_view resizeKey, std::string_view profileKey,
                BatchSettings::ResizeOptions& options)
{
    ZarvelPlistView resize;
    if (root.getDictionary(resizeKey, resize) == ZarvelPlistStatus::kOk) {
        ReadBool(resize, "ResizeToFit", options.resizeToFit);
        ReadInt(resize, "Width", kPixelsRange, options.width);
        ReadInt(resize, "Height", kPixelsRange, options.height);
        ReadInt(resize, "Percent", kPercentRange, options.percent);
        ReadInt(resize, "SizeUnit", kSizeUnits, options.sizeUnit);
        // Resolution has to be read before ResolutionUnit, because a corrected unit overrides the
        // number just read.
        double resolution = 0;
        if (resize.getReal("Resolution", resolution) == ZarvelPlistStatus::kOk)
            options.resolution = std::clamp(resolution, BatchSettings::ResizeOptions::kMinResolution,
                                            BatchSettings::ResizeOptions::kMaxResolution);
        // A resolution means nothing without its unit. With Resolution 300 and ResolutionUnit 7,
        // the unit falls back to 0 and the resolution becomes 72.0. A missing unit is not a
        // correction and leaves the 300.
        if (ReadInt(resize, "ResolutionUnit", kZeroOrOne, options.resolutionUnit))
            options.resolution = 72.0;
    }
    ZarvelPlistView profile;
    if (root.getDictionary(profileKey, profile) == ZarvelPlistStatus::kOk) {
        ReadBool(profile, "ProfileConvert", options.convertProfile);
        ReadBool(profile, "ProfileEmbed", options.embedProfile);
        ReadString(profile, "ProfileName", options.profileName);
    }
}

// Puts that fail leave the dictionary short: Save then answers false.
class Writer {
public:
    // Only a reference is kept, so the dictionary must outlive the writer.
    explicit Writer(ZarvelPlist& dictionary) : m_dictionary(dictionary) {}
    void Int(std::string_view key, int32_t value) { Put(key, ZarvelPlist::Int32(value)); }
    void Bool(std::string_view key, bool value) { Put(key, ZarvelPlist::Bool(value)); }
    void Real(std::string_view key, double value) { Put(key, ZarvelPlist::Real(value)); }
    void String(std::string_view key, const std::string& value) { Put(key, ZarvelPlist::String(value)); }
    void Put(std::string_view key, ZarvelPlist&& value)
    {
        // The first failure sticks: m_ok stays false and later values are no longer set. A null
        // value counts as a failure, which lets a caller pass on a nested dictionary that could
        // not be built without testing it first.
        m_ok = m_ok && !value.isNull() && m_dictionary.set(key, std::move(value)) == ZarvelPlistStatus::kOk;
    }
    bool ok() const { return m_ok; }

private:
    ZarvelPlist& m_dictionary;
    bool m_ok = true;
};

// The resize and profile dictionaries of one set of options; null
// dictionaries when a value could not be made.
std::pair<ZarvelPlist, ZarvelPlist> ResizeDictionaries(const BatchSettings::ResizeOptions& options)
{
    ZarvelPlist resize = ZarvelPlist::Dictionary();
    Writer r(resize);
    r.Bool("ResizeToFit", options.resizeToFit);
    r.Int("Width", options.width);
    r.Int("Height", options.height);
    r.Int("Percent", options.percent);
    r.Int("SizeUnit", options.sizeUnit);
    r.Real("Resolution", options.resolution);
    r.Int("ResolutionUnit", options.resolutionUnit);
    ZarvelPlist profile = ZarvelPlist::Dictionary();
    Writer p(profile);
    p.Bool("ProfileConvert", options.convertProfile);
    p.Bool("ProfileEmbed", options.embedProfile);
    p.String("ProfileName", options.profileName);
    // A partly filled dictionary is replaced by a null one, so that the Put in ToPlist fails and
    // the whole save is refused, not written with keys missing.
    if (!r.ok())
        resize = ZarvelPlist();
    if (!p.ok())
        profile = ZarvelPlist();
    return {std::move(resize), std::move(profile)};
}

// Saving and loading the last-used settings both take their path from here, which keeps them on
// the same file.
std::string LastUsedPath()
{
    std::string folder;
    static_cast<void>(GetApplicationSupportFolderPath(folder));
    AppendPathComponent(folder, BatchSettings::kLastUsedFileName);
    return folder;
}

} // namespace

// Builds the whole tree, or returns null if any value fails. The key strings must match those in
// Fill letter for letter, including "FileFlattenLeyers" and "WatermarkPostion": if one side alone
// is changed, the value is written but no longer found on loading, and the default is silently
// used.
ZarvelPlist BatchSettings::ToPlist() const
{
    ZarvelPlist root = ZarvelPlist::Dictionary();
    Writer w(root);
    // Fill accepts only 0 and 1 here. A stackType of 2 is saved as 1; saved as 2 it would come
    // back as 0.
    w.Int("StackType", std::min(stackType, 1));
    w.String("StackPresetName", stackPresetName);
    w.Int("SourceType", sourceType);
    w.String("SourceFolder", sourceFolder);
    w.Bool("SourceIncludeSubfolders", sourceIncludeSubfolders);
    w.Int("DestinationType", destinationType);
    w.String("DestinationFolder", destinationFolder);
    w.Bool("DestinationMatchSubfolders", destinationMatchSubfolders);
    ZarvelPlist naming = ZarvelPlist::Array();
    bool namingOk = !naming.isNull();
    for (const BatchNaming& element : m_naming) {
        ZarvelPlist item = ZarvelPlist::Dictionary();
        Writer e(item);
        e.Int("NamingType", element.Type());
        e.String("NamingText", element.Text());
        // The && chain stops appending after the first failure, and namingOk then stays false for
        // the rest of the list.
        namingOk = namingOk && e.ok() && naming.append(std::move(item)) == ZarvelPlistStatus::kOk;
    }
    // A failed list is passed as null, which makes Put fail and so the whole of ToPlist.
    w.Put("FileNaming", namingOk ? std::move(naming) : ZarvelPlist());
    w.Int("FileType", fileType);
    w.Int("FileJpegQuality", fileJpegQuality);
    // The field is an integer but the file holds a boolean: 1 is saved as true and every other
    // value as false. Fill turns it back into 1 or 0.
    w.Bool("FileTiffLZW", fileTiffLZW == 1);
    w.Bool("FileFlattenLeyers", fileFlattenLayers);
    auto [fileResize, fileProfile] = ResizeDictionaries(fileOptions);
    w.Put("FileResizeOptions", std::move(fileResize));
    w.Put("FileProfileOptions", std::move(fileProfile));
    w.Bool("JpegSaveAdditional", jpegSaveAdditional);
    w.Int("JpegJpegQuality", jpegJpegQuality);
    auto [jpegResize, jpegProfile] = ResizeDictionaries(jpegOptions);
    w.Put("JpegResizeOptions", std::move(jpegResize));
    w.Put("JpegProfileOptions", std::move(jpegProfile));
    w.Bool("WatermarkEnabled", watermarkEnabled);
    w.Bool("WatermarkJpegOnly", watermarkJpegOnly);
    w.Int("WatermarkPostion", watermarkPosition);
    w.String("WatermarkFile", watermarkFile);
    // The explicit move is needed because a conditional expression does not move a local by
    // itself.
    return w.ok() ? std::move(root) : ZarvelPlist();
}

// The XML is built in a local first, so bytes is left as it was when the save fails.
bool BatchSettings::Save(std::string& bytes) const
{
    const ZarvelPlist root = ToPlist();
    if (root.isNull())
        return false;
    std::string xml;
    if (root.toXml(xml) != ZarvelPlistStatus::kOk)
        return false;
    bytes = std::move(xml);
    return true;
}

bool BatchSettings::SaveTo(const std::string& path) const
{
    std::string bytes;
    // When Save fails, the && keeps SaveToFile from being called.
    return Save(bytes) && SaveToFile(path, bytes.data(), bytes.size());
}

bool BatchSettings::SaveLastUsed() const { return SaveTo(LastUsedPath()); }

// Overwrites fields one at a time and leaves those whose key is missing or mistyped. After the
// dictionary test nothing makes it fail, so a dictionary with no known key still answers true.
bool BatchSettings::Fill(ZarvelPlistView root)
{
    if (!root.isDictionary())
        return false;
    ReadInt(root, "StackType", kZeroOrOne, stackType);
    ReadString(root, "StackPresetName", stackPresetName);
    ReadInt(root, "SourceType", kZeroOrOne, sourceType);
    ReadString(root, "SourceFolder", sourceFolder);
    ReadBool(root, "SourceIncludeSubfolders", sourceIncludeSubfolders);
    ReadInt(root, "DestinationType", kZeroOrOne, destinationType);
    ReadString(root, "DestinationFolder", destinationFolder);
    ReadBool(root, "DestinationMatchSubfolders", destinationMatchSubfolders);
    ZarvelPlistView naming;
    if (root.getArray("FileNaming", naming) == ZarvelPlistStatus::kOk) {
        // The elements are gathered in a separate list, so the present naming survives until at
        // least one usable element has been read.
        std::list<BatchNaming> read;
        for (size_t i = 0; i < naming.count(); ++i) {
            const ZarvelPlistView item = naming.element(i);
            // Entries of another type are skipped and the rest keep their order.
            if (!item.isDictionary())
                continue;
            int32_t type = BatchNaming::kText;
            ReadInt(item, "NamingType", kNamingTypes, type);
            BatchNaming& element = read.emplace_back(this, type);
            // The element decides from its type whether it takes text, so it must exist before
            // NamingText is read. For the other types the stored text is ignored.
            if (element.EnableEdit())
                ReadString(item, "NamingText", element.m_text);
        }
        // An empty array, or one without a single dictionary, keeps the naming that was there.
        if (!read.empty())
            m_naming = std::move(read);
    }
    ReadInt(root, "FileType", kFileTypes, fileType);
    ReadInt(root, "FileJpegQuality", kQuality, fileJpegQuality);
    // Starting from the present value means that a missing key does not switch the option off.
    bool lzw = fileTiffLZW == 1;
    ReadBool(root, "FileTiffLZW", lzw);
    fileTiffLZW = lzw ? 1 : 0;
    ReadBool(root, "FileFlattenLeyers", fileFlattenLayers);
    ReadResize(root, "FileResizeOptions", "FileProfileOptions", fileOptions);
    ReadBool(root, "JpegSaveAdditional", jpegSaveAdditional);
    ReadInt(root, "JpegJpegQuality", kQuality, jpegJpegQuality);
    ReadResize(root, "JpegResizeOptions", "JpegProfileOptions", jpegOptions);
    ReadBool(root, "WatermarkEnabled", watermarkEnabled);
    ReadBool(root, "WatermarkJpegOnly", watermarkJpegOnly);
    ReadInt(root, "WatermarkPostion", kPositions, watermarkPosition);
    ReadString(root, "WatermarkFile", watermarkFile);
    return true;
}

// Reads into a fresh object and assigns it only on success. A refused root therefore leaves this
// object untouched, and a missing key yields the default, not the value held here before.
bool BatchSettings::LoadRoot(ZarvelPlistView root)
{
    BatchSettings loaded;
    // Fill does not read these three members, so they are carried over by hand; otherwise the
    // assignment below would replace them with those of the fresh object.
    loaded.dateText = dateText;
    loaded.sampleBaseName = sampleBaseName;
    loaded.sampleFullName = sampleFullName;
    if (!loaded.Fill(root))
        return false;
    loaded.NormaliseFolders();
    *this = loaded;
    return true;
}

bool BatchSettings::Load(const char* bytes, size_t length)
{
    ZarvelPlist root;
    // The null test comes first, so no string_view is made over a null pointer. Parsing must
    // succeed before LoadRoot is tried.
    return bytes != nullptr &&
           ZarvelPlist::FromXml(std::string_view(bytes, length), root) == ZarvelPlistStatus::kOk && LoadRoot(root);
}

bool BatchSettings::LoadFrom(const std::string& path)
{
    ZarvelPlist root;
    return ZarvelPlist::ReadFile(path, root) == ZarvelPlistStatus::kOk && LoadRoot(root);
}

bool BatchSettings::LoadLastUsed() { return LoadFrom(LastUsedPath()); }
