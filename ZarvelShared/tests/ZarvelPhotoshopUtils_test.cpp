#include "ZarvelPhotoshopUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelHostWindows.h"
#include "support/FakeHostSuites.h"

namespace {

// Windows front to back, with visibility, level and the key window.
class FakeWindows : public ZarvelHostWindows {
public:
    // A window sits in this list or in hidden, not in both; IsVisible is simply membership here.
    std::vector<Window> order;  // front to back, visible ones
    std::vector<Window> hidden;
    Window main = 0;
    Window key = 0;
    std::vector<Window> floating;  // not at the normal level

    std::vector<Window> FrontToBack() const override
    {
        std::vector<Window> all = order;
        all.insert(all.end(), hidden.begin(), hidden.end());
        return all;
    }
    bool IsVisible(Window w) const override { return std::count(order.begin(), order.end(), w) != 0; }
    Window MainWindow() const override { return main; }
    bool IsNormalLevel(Window w) const override { return std::count(floating.begin(), floating.end(), w) == 0; }
    void OrderOut(Window w) override
    {
        order.erase(std::remove(order.begin(), order.end(), w), order.end());
        hidden.push_back(w);
    }
    void OrderFront(Window w) override
    {
        // Erasing from both lists first keeps a window from appearing twice. The insert asks no
        // questions, so even a window that was closed comes back if a caller orders it front.
        hidden.erase(std::remove(hidden.begin(), hidden.end(), w), hidden.end());
        order.erase(std::remove(order.begin(), order.end(), w), order.end());
        order.insert(order.begin(), w);
    }
    void MakeKeyAndOrderFront(Window w) override
    {
        OrderFront(w);
        key = w;
    }
    // Takes the window out of the hidden list only, so a test has to hide it first; a visible
    // window would stay in order.
    void Close(Window w)
    {
        hidden.erase(std::remove(hidden.begin(), hidden.end(), w), hidden.end());
    }
};

class PhotoshopUtils : public ::testing::Test {
protected:
    void SetUp() override
    {
        windows.order = {2, 1, 3};  // palette 2 in front of the main document 1
        windows.main = 1;
        ZarvelHostWindows::Install(&windows);
    }
    void TearDown() override
    {
        // The fixture's window list is destroyed after this, so the installed pointer has to go
        // first.
        ZarvelHostWindows::Install(nullptr);
        ZarvelPhotoshopUtils::SetProcessSignature(0);
    }
    FakeWindows windows;
    ScopedTestHome home;
};

TEST_F(PhotoshopUtils, HostTypeAndProcessName)
{
    // The nines show what the call writes: with no signature set, the length byte becomes 0 and
    // the second name is emptied.
    unsigned char name[5] = {9, 9, 9, 9, 9};
    std::string second = "x";
    EXPECT_EQ(ZarvelPhotoshopUtils::getProcessName(name, &second), 0);
    EXPECT_EQ(name[0], 0);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(ZarvelPhotoshopUtils::getHostType(), 1);
    ZarvelPhotoshopUtils::SetProcessSignature(ZarvelFourCC("8ELE"));
    // The name is a length byte followed by its characters: 4, then "8ELE". That fills the
    // five-byte array exactly, with no terminating zero, hence the explicit length in the next
    // check.
    EXPECT_EQ(ZarvelPhotoshopUtils::getProcessName(name, nullptr), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), 4), "8ELE");
    EXPECT_EQ(ZarvelPhotoshopUtils::getHostType(), 3);
    ZarvelPhotoshopUtils::SetProcessSignature(ZarvelFourCC("8BIM"));
    EXPECT_EQ(ZarvelPhotoshopUtils::getHostType(), 1);
}

TEST_F(PhotoshopUtils, CompareStringsIgnoresDiacritics)
{
    // The accented letters are two UTF-8 bytes each, so a plain byte comparison would find these
    // strings different.
    EXPECT_EQ(ZarvelPhotoshopUtils::compareStrings("Caf\xC3\xA9 cr\xC3\xA8me", "Cafe creme"), 0);
    EXPECT_NE(ZarvelPhotoshopUtils::compareStrings("Cafe", "Cafes"), 0);
    EXPECT_LT(ZarvelPhotoshopUtils::compareStrings("a", "b"), 0);
}

TEST_F(PhotoshopUtils, HiddenWindowsComeBackInTheirOrderWithTheMainWindowKey)
{
    ZarvelPhotoshopUtils::showHideHostWindows(false, 0xC01);
    EXPECT_TRUE(windows.order.empty());
    ZarvelPhotoshopUtils::showHideHostWindows(true, 0xC01);
    // The windows were 2, 1, 3 before hiding. Bringing them back in that order and then making
    // main window 1 key moves it to the front, which gives 1, 2, 3.
    EXPECT_EQ(windows.order, (std::vector<ZarvelHostWindows::Window>{1, 2, 3}));
    EXPECT_EQ(windows.key, 1u);
}

TEST_F(PhotoshopUtils, AWindowClosedMeanwhileIsSkipped)
{
    ZarvelPhotoshopUtils::showHideHostWindows(false, 0xC01);
    // Has to come between hiding and showing, while 3 is in the hidden list. If the show call
    // still ordered 3 front, the fake would insert it again and the comparison would fail.
    windows.Close(3);
    ZarvelPhotoshopUtils::showHideHostWindows(true, 0xC01);
    EXPECT_EQ(windows.order, (std::vector<ZarvelHostWindows::Window>{1, 2}));
}

TEST_F(PhotoshopUtils, OldHostsAndElementsKeepTheirWindows)
{
    // The same call with 0xC01 empties the list in the tests above; with 0xB00 it must leave the
    // three windows alone.
    ZarvelPhotoshopUtils::showHideHostWindows(false, 0xB00);
    EXPECT_EQ(windows.order.size(), 3u);
    ZarvelPhotoshopUtils::SetProcessSignature(ZarvelFourCC("8ELE"));
    ZarvelPhotoshopUtils::showHideHostWindows(false, 0xC01);
    // The show call must do nothing either: had it made the main window key, the order would have
    // become 1, 2, 3.
    ZarvelPhotoshopUtils::showHideHostWindows(true, 0xC01);
    EXPECT_EQ(windows.order, (std::vector<ZarvelHostWindows::Window>{2, 1, 3}));
}

TEST_F(PhotoshopUtils, PresetPathFromADescriptor)
{
    FakeHostSuites suites;
    PIActionDescriptor d = FakeHostSuites::NewDescriptor();
    // A descriptor without the path key, and then a null descriptor, must return false; the first
    // must also leave this text as it is.
    std::string path = "unchanged";
    EXPECT_FALSE(ZarvelPhotoshopUtils::GetPresetPath(&suites.Descriptors(), d, path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_FALSE(ZarvelPhotoshopUtils::GetPresetPath(&suites.Descriptors(), nullptr, path));

    // The three forms are a URL with an escaped space, a URL that names localhost as its host, and
    // a plain path that passes through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"file:///home/me/My%20Presets/Warm.kvpe", "/home/me/My Presets/Warm.kvpe"},
        {"file://localhost/tmp/a.kvpe", "/tmp/a.kvpe"},
        {"/plain/path.kvpe", "/plain/path.kvpe"},
    };
    for (const auto& [url, expected] : cases) {
        FakeHostSuites::PutString(d, keyPath, url);
        path.clear();
        ASSERT_TRUE(ZarvelPhotoshopUtils::GetPresetPath(&suites.Descriptors(), d, path)) << url;
        EXPECT_EQ(path, expected);
    }
    FakeHostSuites::PutString(d, keyPath, "file:///etc/passwd%00.kvpe");
    EXPECT_FALSE(ZarvelPhotoshopUtils::GetPresetPath(&suites.Descriptors(), d, path)) << "a NUL cuts no path short";
    suites.Descriptors().Free(d);
}

// A colour settings file: table end, then tag and offset words; each
// profile's size field lies 8 bytes after its offset.
std::string SettingsFile(const std::string& folder, uint32_t tag, uint32_t offset, uint32_t tableEnd,
                         uint32_t profileSize, size_t profileBytes)
{
    std::string bytes;
    // Writes the highest byte first, with shifts of 24, 16, 8 and 0, so the value 20 becomes the
    // bytes 0, 0, 0, 20.
    auto word = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(static_cast<char>(v >> s));
    };
    word(tableEnd);
    word(ZarvelFourCC("xxxx"));
    word(tag);
    word(offset);
    // The four words above take 16 bytes. With offset 64 this pads to 72, where the size word
    // goes; an offset below 8 would cut into the header instead.
    bytes.resize(offset + 8, '\0');
    word(profileSize);
    bytes.append(profileBytes, 'p');
    const std::string path = folder + "/Color Settings.csf";
    WriteFileText(path, bytes);
    return path;
}

TEST_F(PhotoshopUtils, WorkingProfileFromTheColourSettingsFile)
{
    const uint32_t rgb = ZarvelFourCC("wRGB");
    size_t size = 99;
    // The size of 20 counts its own four bytes plus the 16 filler bytes. The returned profile
    // therefore starts with the size word, so byte 3 is 20 and byte 19 is the last 'p'.
    std::string path = SettingsFile(home.path(), rgb, 64, 128, 20, 16);
    std::unique_ptr<char[]> profile = ReadWorkingICCProfile(path, 3, size);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(profile[3], 20);
    EXPECT_EQ(profile[19], 'p');
    EXPECT_EQ(ReadWorkingICCProfile(path, 9, size), nullptr) << "Lab has no working profile";
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(ReadWorkingICCProfile(path, 1, size), nullptr) << "no grey tag: offset 0, no profile there";
    // The offset stays 64 but the table now ends at 32.
    path = SettingsFile(home.path(), rgb, 64, 32, 20, 16);
    EXPECT_EQ(ReadWorkingICCProfile(path, 11, size), nullptr) << "offset past the table";
    // The size word promises 4000 bytes while only 20 are left in the file, counted from that
    // word.
    path = SettingsFile(home.path(), rgb, 64, 128, 4000, 16);
    EXPECT_EQ(ReadWorkingICCProfile(path, 16, size), nullptr) << "a short profile";
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(ReadWorkingICCProfile(home.path() + "/missing.csf", 3, size), nullptr);
}

} // namespace
