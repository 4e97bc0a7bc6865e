/*
 * Identifies the host from a stored signature, hides and restores its windows, extracts preset
 * paths from descriptors and loads a working colour profile from the settings file. The signature
 * must be set before getHostType can recognise Elements, and that answer gates the window calls.
 * Both descriptor routes meet in GetPresetPath, which turns a file URL into a plain path. The
 * profile route picks a tag from the image mode, looks for it in the file and copies the profile
 * out.
 */
#include "ZarvelPhotoshopUtils.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "ZarvelFileUtils.h"
#include "ZarvelHostSuite.h"
#include "ZarvelHostWindows.h"
#include "ZarvelInstallSlot.h"
#include "ZarvelStringUtils.h"

namespace {

// 0 stands for not set: getProcessName then gives an empty name and getHostType answers
// kHostTypeOther.
std::atomic<uint32_t> sProcessSignature{0};

// The hidden windows from a hide to its restore: the other windows back
// to front, then the main window.
std::mutex sHiddenLock;
std::vector<ZarvelHostWindows::Window> sHiddenWindows;

ZarvelInstallSlot<ZarvelHostWindows*> sHostWindows;

// ASCII text of a string with its combining marks dropped.
std::string WithoutDiacritics(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text;
    // Decomposition splits "é" into "e" and a combining accent; the loop drops the accent and
    // leaves "e". A character that does not decompose to ASCII, such as "ß", becomes "?".
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return text;
    std::string out;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

uint32_t BigEndian32(const unsigned char b[4])
{
    // The shifted bytes are widened first, since a promoted int could overflow at << 24. Bytes 00
    // 00 02 30 in hex give 560.
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

bool ReadWord(std::FILE* file, uint32_t& value)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, file) != 4)
        return false;
    value = BigEndian32(b);
    return true;
}

uint32_t ColourFamilyTag(int mode)
{
    // Several mode numbers share a tag. 0 means that the mode has no family here, and both profile
    // functions then answer null.
    switch (mode) {
    case 3:
    case 11:
    case 16:
        return ZarvelFourCC("wRGB");
    case 1:
    case 10:
    case 17:
        return ZarvelFourCC("wGry");
    case 4:
    case 13:
        return ZarvelFourCC("wCMY");
    default:
        return 0;
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Profiles larger than this are not what a settings file embeds.
constexpr uint32_t kMaxProfileBytes = 64u << 20;

} // namespace

void ZarvelHostWindows::Install(ZarvelHostWindows* windows)
{
    sHostWindows.Install(windows);
}

ZarvelHostWindows* ZarvelHostWindows::Installed()
{
    return sHostWindows.Current();
}

void ZarvelPhotoshopUtils::SetProcessSignature(uint32_t signature)
{
    sProcessSignature.store(signature);
}

int ZarvelPhotoshopUtils::getProcessName(unsigned char name[5], std::string* second)
{
    if (second != nullptr)
        second->clear();
    const uint32_t signature = sProcessSignature.load();
    if (signature == 0) {
        name[0] = 0;
        return 0;
    }
    // A length byte, then four characters from the highest byte down, with no terminator:
    // 0x41424344 gives 4, 'A', 'B', 'C', 'D'.
    name[0] = 4;
    for (int i = 0; i < 4; ++i)
        name[1 + i] = static_cast<unsigned char>(signature >> (24 - 8 * i));
    return 4;
}

int ZarvelPhotoshopUtils::compareStrings(const std::string& a, const std::string& b)
{
    // Compares bytes, so case counts. "é" equals "e", and two characters that both become "?" also
    // compare equal.
    return std::strcmp(WithoutDiacritics(a).c_str(), WithoutDiacritics(b).c_str());
}

int ZarvelPhotoshopUtils::getHostType()
{
    unsigned char name[5] = {};
    if (getProcessName(name, nullptr) != 4)
        return kHostTypeOther;
    return BigEndian32(name + 1) == kElementsSignature ? kHostTypeElements : kHostTypeOther;
}

void ZarvelPhotoshopUtils::showHideHostWindows(bool show, uint32_t packedHostVersion)
{
    if (getHostType() == kHostTypeElements || packedHostVersion < kHostVersionGate)
        return;
    ZarvelHostWindows* windows = ZarvelHostWindows::Installed();
    if (windows == nullptr)
        return;
    // Held through the whole hide or restore, so that the two cannot interleave on the list or the
    // windows.
    std::lock_guard<std::mutex> guard(sHiddenLock);
    if (!show) {
        const ZarvelHostWindows::Window main = windows->MainWindow();
        // Front to back, each put at the front of the list: the list holds
        // them back to front, the main window last.
        std::vector<ZarvelHostWindows::Window> hidden;
        for (const ZarvelHostWindows::Window window : windows->FrontToBack()) {
            if (window == main || !windows->IsVisible(window))
                continue;
            windows->OrderOut(window);
            hidden.insert(hidden.begin(), window);
        }
        // Added last whatever its place in the stacking: A, main, B from front to back gives the
        // list B, A, main.
        if (main != 0) {
            windows->OrderOut(main);
            hidden.push_back(main);
        }
        // A second hide before a restore puts its windows ahead of the earlier ones, so they are
        // brought forward first and end up behind them.
        sHiddenWindows.insert(sHiddenWindows.begin(), hidden.begin(), hidden.end());
        return;
    }
    // Windows may have closed since the hide, so only identifiers the host still lists are
    // touched.
    const std::vector<ZarvelHostWindows::Window> existing = windows->FrontToBack();
    ZarvelHostWindows::Window key = 0;
    for (const ZarvelHostWindows::Window window : sHiddenWindows) {
        if (std::find(existing.begin(), existing.end(), window) == existing.end())
            continue;
        // Each window goes in front of the one before, so the list B, A, main ends with main on
        // top. The variable key keeps the last window at normal level, which is main if it
        // qualifies.
        windows->OrderFront(window);
        if (windows->IsNormalLevel(window))
            key = window;
    }
    if (key != 0)
        windows->MakeKeyAndOrderFront(key);
    sHiddenWindows.clear();
}

std::string ZarvelPhotoshopUtils::FileSystemPathOfURL(const std::string& url)
{
    constexpr const char* kScheme = "file://";
    if (url.rfind(kScheme, 0) != 0)
        return url;
    std::string rest = url.substr(std::strlen(kScheme));
    // "file://localhost/path" and "file:///path" both name /path.
    if (rest.rfind("localhost/", 0) == 0)
        rest.erase(0, std::strlen("localhost"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must be present and hexadecimal, or the percent sign is copied as it stands:
        // "/a%20b" gives "/a b", while "/a%2" stays "/a%2".
        if (rest[i] == '%' && i + 2 < rest.size() && ZarvelStringUtils::HexDigitValue(rest[i + 1]) >= 0 &&
            ZarvelStringUtils::HexDigitValue(rest[i + 2]) >= 0) {
            const char decoded = static_cast<char>(ZarvelStringUtils::HexDigitValue(rest[i + 1]) * 16 +
                                                   ZarvelStringUtils::HexDigitValue(rest[i + 2]));
            // A NUL would cut the path short of what the URL names.
            if (decoded == '\0')
                return {};
            path.push_back(decoded);
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    return path;
}

bool ZarvelPhotoshopUtils::GetPresetPath(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor,
                                         std::string& path)
{
    if (suite == nullptr || descriptor == nullptr)
        return false;
    Boolean has = 0;
    if (suite->HasKey(descriptor, keyPath, &has) != 0 || has == 0)
        return false;
    char text[kMaxPathBytes + 1] = {};
    if (suite->GetString(descriptor, keyPath, text, sizeof text) != 0)
        return false;
    const std::string converted = FileSystemPathOfURL(text);
    if (converted.empty() || converted.size() > kMaxPathBytes)
        return false;
    // Appended, not assigned: the caller must pass an empty string to get the path alone.
    path += converted;
    return true;
}

bool ZarvelPhotoshopUtils::GetPresetPathFilter(const FilterRecord* record, std::string& path)
{
    if (record == nullptr || record->descriptorParameters == nullptr ||
        record->descriptorParameters->descriptor == nullptr)
        return false;
    const ZarvelHostSuite<PSActionDescriptorProcs> suite(record->sSPBasic, kPSActionDescriptorSuiteName,
                                                         kPSActionDescriptorSuiteVersion);
    PIActionDescriptor descriptor = nullptr;
    if (!suite || suite->HandleToDescriptor(record->descriptorParameters->descriptor, &descriptor) != 0)
        return false;
    const bool found = GetPresetPath(suite.get(), descriptor, path);
    // HandleToDescriptor made this descriptor for the call, so it is freed whether or not a path
    // was found.
    suite->Free(descriptor);
    return found;
}

bool ZarvelPhotoshopUtils::GetPresetPathActionsPluginMessage(const PSActionsPlugInMessage* message, std::string& path)
{
    if (message == nullptr || message->actionParameters == nullptr || message->actionParameters->descriptor == nullptr)
        return false;
    const ZarvelHostSuite<PSActionDescriptorProcs> suite(message->d.basic, kPSActionDescriptorSuiteName,
                                                         kPSActionDescriptorSuiteVersion);
    // The descriptor belongs to the message and is not freed here. A suite that could not be
    // acquired arrives as null and gives false.
    return GetPresetPath(suite.get(), message->actionParameters->descriptor, path);
}

std::unique_ptr<char[]> ReadWorkingICCProfile(const std::string& settingsFile, int imageMode, size_t& size)
{
    size = 0;
    const uint32_t tag = ColourFamilyTag(imageMode);
    if (tag == 0)
        return nullptr;
    // Opened as a regular file only: a pipe in its place is not waited on.
    const int fd = OpenRegularFile(settingsFile);
    const std::unique_ptr<std::FILE, FileCloser> file(fd >= 0 ? fdopen(fd, "rb") : nullptr);
    // fdopen takes over the descriptor only when it succeeds; after a failure it still has to be
    // closed here.
    if (fd >= 0 && !file)
        close(fd);
    if (!file)
        return nullptr;
    uint32_t tableEnd = 0;
    if (!ReadWord(file.get(), tableEnd))
        return nullptr;
    uint32_t offset = 0;
    // The byte offset of the word being read, from 4 to 1020. After a match the next word is taken
    // as the entry's offset, which must not lie before the tag and must stay below the file's
    // first word.
    for (uint32_t position = 4; position < 1024; position += 4) {
        uint32_t word = 0;
        if (!ReadWord(file.get(), word))
            return nullptr;
        if (word != tag)
            continue;
        if (!ReadWord(file.get(), offset) || offset < position || offset >= tableEnd)
            return nullptr;
        break;
    }
    uint32_t profileSize = 0;
    // The profile starts 8 bytes into its entry, and its first word is its own total length, as in
    // an ICC header. The limits are checked before allocating; a length under 4 could not even
    // hold that word.
    if (std::fseek(file.get(), static_cast<long>(offset) + 8, SEEK_SET) != 0 || !ReadWord(file.get(), profileSize) ||
        profileSize < 4 || profileSize > kMaxProfileBytes)
        return nullptr;
    std::unique_ptr<char[]> profile(new (std::nothrow) char[profileSize]);
    if (!profile)
        return nullptr;
    // The length word has already been consumed from the file, so its four bytes are rebuilt: 560
    // becomes 00 00 02 30 in hex. The remaining profileSize - 4 bytes are read in behind them.
    for (int i = 0; i < 4; ++i)
        profile[i] = static_cast<char>(profileSize >> (24 - 8 * i));
    if (std::fread(profile.get() + 4, 1, profileSize - 4, file.get()) != profileSize - 4)
        return nullptr;
    // Set only once the profile is complete, so size stays 0 with every null result.
    size = profileSize;
    return profile;
}

std::unique_ptr<char[]> GetWorkingICCProfile(int imageMode, size_t& size, uint32_t packedHostVersion)
{
    size = 0;
    // Refuses a mode without a tag before the settings folder is looked up.
    if (ColourFamilyTag(imageMode) == 0)
        return nullptr;
    std::string folder;
    if (!GetPhotoshopSettingsFolder(folder, static_cast<int>(packedHostVersion)))
        return nullptr;
    AppendPathComponent(folder, "Color Settings.csf");
    return ReadWorkingICCProfile(folder, imageMode, size);
}
