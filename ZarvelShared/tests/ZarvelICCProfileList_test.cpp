/*
 * Checks which profiles a folder scan lists and which folders are scanned by default. Small
 * profiles are made with lcms2 in a temporary home, each with a description that the list should
 * show, and the resulting names are compared in order.
 */
#include "ZarvelICCProfileList.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

// Takes over the profile handle and closes it after saving, so the caller must not use it again.
// The text can be freed right after cmsWriteTag because lcms2 keeps its own copy of the tag.
void SaveProfile(cmsHPROFILE profile, const std::string& path, const char* description)
{
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
}

TEST(ICCProfileList, DisplayRGBProfilesOfTheFoldersInOrder)
{
    ScopedTestHome home;
    const std::string system = home.path() + "/system", user = home.path() + "/user";
    ASSERT_TRUE(MakeFolders(system + "/vendor", 0755));
    ASSERT_TRUE(MakeFolders(user, 0755));
    SaveProfile(cmsCreate_sRGBProfile(), system + "/b-srgb.icc", "Office Monitor");
    SaveProfile(cmsCreate_sRGBProfile(), system + "/vendor/a.icc", "Vendor Monitor");
    SaveProfile(cmsCreateLab4Profile(nullptr), system + "/lab.icc", "Lab");
    // RGB like the others but of the output class, so it is left out for its device class alone.
    cmsHPROFILE printer = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(printer, cmsSigOutputClass);
    SaveProfile(printer, system + "/printer.icc", "Printer");
    SaveProfile(cmsCreate_sRGBProfile(), user + "/mine.icm", "My Monitor");
    WriteFileText(user + "/notes.icc", "not a profile");

    std::vector<std::string> names = {"kept"};
    // The folder that does not exist is passed over and the result is still 0.
    EXPECT_EQ(GetICCProfileList(names, {system, user, home.path() + "/missing"}), 0);
    // Names are appended after what the vector held. The system folder comes before the user
    // folder although "My Monitor" sorts before "Office Monitor".
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Office Monitor", "Vendor Monitor", "My Monitor"}));
}

TEST(ICCProfileList, TheSystemAndUserFolders)
{
    ScopedTestHome home;
    const std::vector<std::string> folders = ICCProfileFolders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], "/usr/share/color/icc");
    EXPECT_EQ(folders[1], home.data() + "/icc");
    // The home part differs between machines, so only the last 11 characters are compared.
    EXPECT_EQ(folders[2].substr(folders[2].size() - 11), "/.color/icc");
}

} // namespace
