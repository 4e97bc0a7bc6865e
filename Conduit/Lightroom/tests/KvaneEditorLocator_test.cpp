/*
 * Tests how the editor program is located and how a path is read from a file's first line. Both
 * fixtures own a ScopedTestHome; the location tests lay out files under it, then call
 * KvaneLocateEditor with a bridge path and a colon-separated folder list. Together they fix the
 * order of the search: a preference that names something decides alone, then come the places
 * beside the bridge, then the folders of the list.
 */
#include "KvaneEditorLocator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <string>

#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

class KvaneEditorLocation : public ::testing::Test {
protected:
    // A runnable file at the path (its folders made).
    void MakeProgram(const std::string& path)
    {
        std::string folder = path;
        // Shortens the copy in place, so path still names the file for the write and the chmod.
        RemoveLastPathComponent(folder);
        ASSERT_TRUE(MakeFolders(folder, 0755));
        WriteFileText(path, "#!/bin/sh\n");
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }

    ScopedTestHome home;
};

struct LineEndCase {
    const char* label;
    std::string contents;
};

// GoogleTest finds this by argument lookup and prints the label instead of the raw bytes of the
// case.
void PrintTo(const LineEndCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneEditorPathLines : public ::testing::TestWithParam<LineEndCase> {
protected:
    ScopedTestHome home;
};

TEST_P(KvaneEditorPathLines, TheLineEndIsNotPartOfThePath)
{
    const std::string file = home.path() + "/paths";
    WriteFileText(file, GetParam().contents);
    EXPECT_EQ(KvaneReadPathLine(file), "/opt/kalvane/bin/kalvane");
}

// Both characters of a CR LF pair must go, and MoreLines shows that reading stops at the first
// line.
INSTANTIATE_TEST_SUITE_P(KvaneEditorLocator, KvaneEditorPathLines,
                         ::testing::Values(LineEndCase{"None", "/opt/kalvane/bin/kalvane"},
                                           LineEndCase{"LineFeed", "/opt/kalvane/bin/kalvane\n"},
                                           LineEndCase{"CarriageReturnLineFeed", "/opt/kalvane/bin/kalvane\r\n"},
                                           LineEndCase{"MoreLines", "/opt/kalvane/bin/kalvane\nsecond line\n"}),
                         [](const ::testing::TestParamInfo<LineEndCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(KvaneEditorLocation, ThePreferenceNamesTheProgramLineEndAndAll)
{
    const std::string named = home.path() + "/opt/my kalvane";
    MakeProgram(named);
    WriteFileText(KvaneEditorPathFile(), named + "\n");
    EXPECT_EQ(KvaneLocateEditor("", ""), named);
}

TEST_F(KvaneEditorLocation, APreferenceNamingNoProgramFindsNoneRatherThanAnother)
{
    const std::string onPath = home.path() + "/bin/kalvane";
    MakeProgram(onPath);
    // The preference is final: the runnable kalvane in the searched folder must not replace the
    // missing one.
    WriteFileText(KvaneEditorPathFile(), home.path() + "/gone/kalvane\n");
    EXPECT_EQ(KvaneLocateEditor("", home.path() + "/bin"), "");
}

TEST_F(KvaneEditorLocation, BesideTheBridgeComesBeforeThePath)
{
    const std::string besideBundle = home.path() + "/build/kalvane";
    MakeProgram(besideBundle);
    MakeProgram(home.path() + "/bin/kalvane");
    // Taking off KvanePalette, Linux, Contents and KvanePalette.app leaves home/build, where
    // besideBundle lies.
    const std::string bridge = home.path() + "/build/KvanePalette.app/Contents/Linux/KvanePalette";
    EXPECT_EQ(KvaneLocateEditor(bridge, home.path() + "/bin"), besideBundle);
    const std::string besideProgram = home.path() + "/build/KvanePalette.app/Contents/Linux/kalvane";
    MakeProgram(besideProgram);
    EXPECT_EQ(KvaneLocateEditor(bridge, home.path() + "/bin"), besideProgram);
}

TEST_F(KvaneEditorLocation, OnlyAbsoluteFoldersOfThePathAreSearched)
{
    MakeProgram(home.path() + "/bin/kalvane");
    // Splits into "relative", an empty entry, home/none and home/bin; the first three are passed
    // over without ending the search.
    EXPECT_EQ(KvaneLocateEditor("", "relative::" + home.path() + "/none:" + home.path() + "/bin"),
              home.path() + "/bin/kalvane");
    EXPECT_EQ(KvaneLocateEditor("", "relative:"), "");
}

TEST_F(KvaneEditorLocation, AFileThatCannotRunIsNoEditor)
{
    const std::string path = home.path() + "/bin/kalvane";
    MakeProgram(path);
    // Takes away the execute bits, so existence alone is not enough.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(KvaneLocateEditor("", home.path() + "/bin"), "");
}

} // namespace
