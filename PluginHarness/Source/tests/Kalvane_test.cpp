// The kalvane program itself: its help, its errors, and files that go
// through it read the same to other tools before and after.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ImageIO/ImageFile.h"
#include "KVPresetLibrary.h"
#include "KalvaneCommandLine.h"
#include "KalvanePresets.h"
#include "ProStateData.h"
#include "ScopedTestHome.h"
#include "ZarvelDisplayProfile.h"
#include "support/CameraData.h"
#include "support/ImageFileFixtures.h"
#include "support/KalvaneRuns.h"
#include "support/TemporaryFolder.h"

namespace {

// The tests work at two levels. Those on the KalvaneProgram fixture run the built program through
// the shell in a temporary folder and check its status, its output and the files it writes; the
// others call the command parser, the display-profile setter and the preset lookup directly in the
// test process. The round-trip tests make an input, pass it through "kalvane copy" and compare
// what exiftool, identify or tiffinfo reports for both files. They are skipped where the tools
// they depend on are not installed.
const std::string kProgram = KV_KALVANE_PROGRAM;

using CommandRun = KalvaneRun;

// The lines of a tool's report that contain one of the words.
std::string LinesWith(const std::string& report, std::initializer_list<const char*> words)
{
    std::istringstream in(report);
    std::string line;
    std::string kept;
    while (std::getline(in, line))
        for (const char* word : words)
            if (line.find(word) != std::string::npos) {
                // Lines are kept in report order and without their neighbours, so two filtered
                // reports can be compared as plain strings.
                kept += line + "\n";
                // Stopping at the first match keeps a line once even if it contains several of the
                // words.
                break;
            }
    return kept;
}

class KalvaneProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets the profile, though only the ImageMagick comparison uses it. It is made
        // large on purpose; that test checks its size.
        WriteBytes(folder + "/profile.icc", TestICCProfile(100000));
    }

    TemporaryFolder temporary;
    // This refers to the path held by the member above, which must therefore be declared first and
    // live as long.
    const std::string& folder = temporary.path();
};

TEST_F(KalvaneProgram, HelpDocumentsEveryVerb)
{
    const CommandRun run = RunCommand(kProgram + " --help");
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"apply --preset NAME|FILE IMAGE... [-o OUT | --in-place]", "edit [--display-profile FILE] IMAGE...", "edit --versions IMAGE...",
                             "batch [SETTINGS.kvbp]", "copy IMAGE OUT", "--version", "Ctrl-C"})
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    // Asking for help after a verb gives the same full text, not a shorter one for that verb.
    EXPECT_EQ(RunCommand(kProgram + " apply --help").output, run.output);
    const CommandRun version = RunCommand(kProgram + " --version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. Only the major version is fixed, and a minor release does not break the test.
    EXPECT_EQ(version.output.rfind("kalvane 3.", 0), 0u) << version.output;
}

TEST_F(KalvaneProgram, WrongUsageExitsWith2AndPointsToHelp)
{
    // Each entry begins with a space because it is joined directly to the program's path; the
    // empty one is a run without a verb. The others are an unknown verb, apply without a preset,
    // apply without an image and copy without an output.
    for (const char* arguments : {"", " frobnicate", " apply photo.jpg", " apply --preset Warm", " copy one.tif"}) {
        const CommandRun run = RunCommand(kProgram + arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find("kalvane --help"), std::string::npos) << run.output;
    }
}

TEST_F(KalvaneProgram, MissingPlugInsAreNamedWithWhatToDo)
{
    // A copy of the program in a folder without a PlugIns folder.
    ASSERT_EQ(RunCommand("cp '" + kProgram + "' '" + folder + "/kalvane'").status, 0);
    // Neither photo.jpg nor a preset called Warm is set up here, yet each run must end with 3, the
    // status for missing plug-ins, so that problem has to be reported ahead of the others. The
    // expected message names the PlugIns folder beside the copied program.
    for (const char* arguments : {" apply --preset Warm photo.jpg", " edit photo.jpg", " batch"}) {
        const CommandRun run = RunCommand(folder + "/kalvane" + arguments);
        EXPECT_EQ(run.status, 3) << arguments;
        EXPECT_NE(run.output.find("KalvaneBatch.plugin"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(folder + "/PlugIns"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("build the plug-ins"), std::string::npos) << run.output;
    }
}

TEST_F(KalvaneProgram, AFileThatCannotBeReadIsNamed)
{
    // The name claims a TIFF but the content is two letters, so the refusal has to come from what
    // the file holds and not from its ending.
    WriteBytes(folder + "/notes.tif", {'n', 'o'});
    const CommandRun run = RunCommand(kProgram + " copy '" + folder + "/notes.tif' '" + folder + "/out.tif'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(folder + "/notes.tif: not a TIFF, JPEG, PNG or Photoshop file"), std::string::npos)
        << run.output;
}

TEST_F(KalvaneProgram, AnOutputOfUnknownKindIsRefused)
{
    const std::string input = folder + "/photo.tif";
    ImageProperties properties;
    properties.format = ImageFormat::kTiff;
    ImageBuffer source = TestImage(16, 8, 3, 0, 1);
    // The input has to be a good file, so that the output's name is the only thing left to refuse.
    ASSERT_TRUE(ImageFile::Save(input, source, properties).ok());
    const CommandRun run = RunCommand(kProgram + " copy '" + input + "' '" + folder + "/photo.xyz'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find(folder + "/photo.xyz: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(".tif, .tiff, .jpg, .jpeg, .png, .psd or .psb"), std::string::npos) << run.output;
    // access gives -1 when the file does not exist: a refused copy must not leave even an empty
    // one.
    EXPECT_EQ(access((folder + "/photo.xyz").c_str(), F_OK), -1);
}

// Returns the path it was given so that the call can sit inside the building of a command line. A
// failed save is recorded as a test failure, but the caller still goes on with the path.
std::string ImageOf(ImageFormat format, const std::string& path)
{
    ImageProperties properties;
    properties.format = format;
    ImageBuffer source = TestImage(48, 32, 3, 0, 1);
    const ImageStatus saved = ImageFile::Save(path, source, properties);
    EXPECT_TRUE(saved.ok()) << saved.message();
    return path;
}

// A photograph's camera data, written by exiftool into a file of each kind,
// reads the same from a copy into every kind.
TEST_F(KalvaneProgram, CameraDataReadsTheSameInEveryKindOfFile)
{
    if (!HaveTool("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    const std::pair<ImageFormat, const char*> kinds[] = {
        {ImageFormat::kJpeg, "jpg"}, {ImageFormat::kTiff, "tif"}, {ImageFormat::kPng, "png"}, {ImageFormat::kPsd, "psd"}};
    std::string inputs;
    // Each path is quoted and preceded by a space, so the finished text can be added to the
    // exiftool command as it stands, and one call marks all four files.
    for (const auto& [format, extension] : kinds)
        inputs += " '" + ImageOf(format, folder + "/camera." + extension) + "'";
    // The "#" makes exiftool take 6 as the raw orientation value instead of a description. With
    // -overwrite_original it leaves no backup copies in the folder.
    ASSERT_EQ(RunCommand("exiftool -q -overwrite_original -Make=Zarvel '-Model=KV One' -Orientation#=6 "
                         "'-DateTimeOriginal=2024:05:06 07:08:09' -ExposureTime=1/250 -FNumber=5.6 -ISO=400 "
                         "-FocalLength=35 -GPSLatitude=48.8566 -GPSLatitudeRef=N -GPSLongitude=2.3522 "
                         "-GPSLongitudeRef=E" +
                         inputs)
                  .status,
              0);
    // There are eleven fields separated by tabs. The exposure of 1/250 second reads back as 0.004,
    // and the last field is "-" when the reader has nothing to complain about.
    const std::string expected = "Zarvel\tKV One\t6\t2024:05:06 07:08:09\t0.004\t5.6\t400\t35\t48.8566\t2.3522\t-";
    std::vector<std::string> files;
    // Four originals and a copy of each into all four kinds give 20 files. An original is checked
    // like its copies, so a kind in which exiftool could not store the data shows up under its own
    // name.
    for (const auto& from : kinds) {
        const std::string original = folder + "/camera." + from.second;
        files.push_back(original);
        for (const auto& to : kinds) {
            const std::string copy = folder + "/copy-" + from.second + "." + to.second;
            const CommandRun copied = RunCommand(kProgram + " copy '" + original + "' '" + copy + "'");
            EXPECT_EQ(copied.status, 0) << copied.output;
            files.push_back(copy);
        }
    }
    const std::vector<std::string> read = CameraData(files);
    // The loop below uses one index for both lists, so a missing line must stop the test here.
    ASSERT_EQ(read.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(read[i], expected) << files[i];
}

// A camera block with a directory outside it and one that loops back: the
// copy keeps what reads and other readers find nothing wrong with it.
TEST_F(KalvaneProgram, DamagedCameraDataIsNotCopied)
{
    if (!HaveTool("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    const std::string input = folder + "/broken.jpg";
    ImageProperties properties;
    properties.format = ImageFormat::kJpeg;
    // The damage is put in through the program's own save, so the input is a valid JPEG in which
    // only the camera block is wrong.
    properties.exif = TestBrokenExif();
    ImageBuffer source = TestImage(48, 32, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(input, source, properties).ok());
    std::vector<std::string> files = {input};
    for (const char* extension : {"jpg", "tif", "png", "psd"}) {
        files.push_back(folder + "/copy." + extension);
        const CommandRun copied = RunCommand(kProgram + " copy '" + input + "' '" + files.back() + "'");
        EXPECT_EQ(copied.status, 0) << copied.output;
    }
    const std::vector<std::string> read = CameraData(files);
    ASSERT_EQ(read.size(), files.size());
    // The maker still reads from the damaged input, so there is something worth keeping for the
    // copies.
    EXPECT_EQ(read[0].rfind("Zarvel\t", 0), 0u) << read[0];
    // A last field other than "-" means that exiftool objected to the file. Without that the input
    // would not be damaged and the copies would prove nothing.
    EXPECT_NE(read[0].substr(read[0].size() - 2), "\t-") << "the input should be damaged: " << read[0];
    // Counting starts at 1 because entry 0 is the input. In the copies the maker survives and the
    // ten other fields are "-", including the last, so the reader no longer finds a fault.
    for (size_t i = 1; i < files.size(); ++i)
        EXPECT_EQ(read[i], "Zarvel\t-\t-\t-\t-\t-\t-\t-\t-\t-\t-") << files[i];
}

// One kind of file for the ImageMagick comparison. The name becomes the end of the test's name,
// and the extension, with its dot, decides which format convert writes.
struct ToolCase {
    const char* name;
    const char* makeOriginal;  // ImageMagick arguments after the input
    const char* extension;
};

// The parameter comes in through WithParamInterface because KalvaneProgram is already a gtest
// Test; TestWithParam would bring in that base a second time.
class KalvaneToolCheck : public KalvaneProgram, public ::testing::WithParamInterface<ToolCase> {};

// A file made by another program goes through kalvane; tiffinfo and
// identify report the same profile and resolution for both.
TEST_P(KalvaneToolCheck, ProfileAndResolutionReadTheSameBeforeAndAfter)
{
    if (!HaveTool("convert") || !HaveTool("identify"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const ToolCase& c = GetParam();
    const std::string original = folder + "/original" + c.extension;
    const std::string copy = folder + "/copy" + c.extension;
    // The original is made by ImageMagick and not by the project's own writer, so the copy has to
    // cope with a file laid out by another program.
    ASSERT_EQ(RunCommand("convert -size 96x64 gradient:red-blue -profile '" + folder + "/profile.icc' " +
                         c.makeOriginal + " -density 300 -units PixelsPerInch '" + original + "'")
                  .status,
              0);
    const CommandRun copied = RunCommand(kProgram + " copy '" + original + "' '" + copy + "'");
    ASSERT_EQ(copied.status, 0) << copied.output;

    // A full report also contains lines that must differ, such as the file name. Only lines with
    // these words are compared.
    const std::initializer_list<const char*> keys = {"Resolution", "Units", "Profile-icc", "icc:description",
                                                     "exif:Make"};
    // The first image of each file: a Photoshop document made by another
    // program may carry a layer after its composite; kalvane writes the
    // composite only.
    const std::string before = LinesWith(RunCommand("identify -verbose '" + original + "[0]'").output, keys);
    const std::string after = LinesWith(RunCommand("identify -verbose '" + copy + "[0]'").output, keys);
    // Two reports that both lacked the profile would also be equal, so the original has to show
    // one before the comparison means anything.
    EXPECT_NE(before.find("Profile-icc"), std::string::npos) << before;
    EXPECT_EQ(after, before);
    // Guards the fixture itself: if the profile were made any smaller than this, the test fails
    // instead of quietly checking an easier case.
    EXPECT_EQ(ReadBytes(folder + "/profile.icc").size() > 65519, true);

    // This second opinion applies to the TIFF cases alone. Where tiffinfo is not installed, the
    // comparison through identify still stands.
    if (std::string(c.extension) == ".tif" && HaveTool("tiffinfo")) {
        const std::initializer_list<const char*> tiffKeys = {"Resolution", "ICC Profile", "Bits/Sample",
                                                             "Samples/Pixel", "Image Width"};
        const std::string tiffBefore = LinesWith(RunCommand("tiffinfo '" + original + "'").output, tiffKeys);
        const std::string tiffAfter = LinesWith(RunCommand("tiffinfo '" + copy + "'").output, tiffKeys);
        EXPECT_NE(tiffBefore.find("ICC Profile"), std::string::npos) << tiffBefore;
        EXPECT_EQ(tiffAfter, tiffBefore);
    }
}

// The last argument turns each case's name into the test's suffix, as in "/Png16". gtest accepts
// only letters, digits and underscores there, and each name must be different.
INSTANTIATE_TEST_SUITE_P(Formats, KalvaneToolCheck,
                         ::testing::Values(ToolCase{"Tiff16Lzw", "-depth 16 -compress lzw", ".tif"},
                                           ToolCase{"Tiff8Lzw", "-depth 8 -compress lzw", ".tif"},
                                           ToolCase{"Jpeg", "-quality 90", ".jpg"},
                                           ToolCase{"Png16", "-depth 16", ".png"},
                                           ToolCase{"Psd8", "-depth 8", ".psd"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KalvaneCommandLine, VerbsAndOptionsAreRead)
{
    // With apply, an option may follow the images: "-o" comes after both names here and is still
    // read as an option.
    const KalvaneCommand apply = ParseKalvaneCommand({"apply", "--preset", "Warm", "a.jpg", "b.tif", "-o", "out"});
    EXPECT_EQ(apply.verb, KalvaneCommand::Verb::kApply);
    EXPECT_EQ(apply.preset, "Warm");
    EXPECT_EQ(apply.images, (std::vector<std::string>{"a.jpg", "b.tif"}));
    EXPECT_EQ(apply.output, "out");
    // Covers the short form "-p" as well. After "--" the name "-odd.jpg" is an image although it
    // starts like an option.
    const KalvaneCommand dashed = ParseKalvaneCommand({"apply", "-p", "x.kvpe", "--", "-odd.jpg"});
    EXPECT_EQ(dashed.images, (std::vector<std::string>{"-odd.jpg"}));
    const KalvaneCommand batch = ParseKalvaneCommand({"batch", "run.kvbp"});
    EXPECT_EQ(batch.verb, KalvaneCommand::Verb::kBatch);
    EXPECT_EQ(batch.settings, "run.kvbp");
    // Empty settings are how the parser says that no file was given, which is allowed for batch.
    EXPECT_EQ(ParseKalvaneCommand({"batch"}).settings, "");
    EXPECT_EQ(ParseKalvaneCommand({"edit", "a.jpg"}).verb, KalvaneCommand::Verb::kEdit);
    EXPECT_FALSE(ParseKalvaneCommand({"edit", "a.jpg"}).versions);
    const KalvaneCommand versions = ParseKalvaneCommand({"edit", "--versions", "a.jpg", "b.tif"});
    EXPECT_EQ(versions.verb, KalvaneCommand::Verb::kEdit);
    EXPECT_TRUE(versions.versions);
    EXPECT_EQ(versions.images, (std::vector<std::string>{"a.jpg", "b.tif"}));
    struct ProfileCase {
        std::vector<std::string> arguments;
        std::string profile;
        bool versions;
        std::vector<std::string> images;
    };
    // The two options of edit may come in either order before the images, and an empty profile
    // means that none was chosen.
    const ProfileCase profiles[] = {
        {{"edit", "a.jpg"}, "", false, {"a.jpg"}},
        {{"edit", "--display-profile", "/p/wide.icc", "a.jpg"}, "/p/wide.icc", false, {"a.jpg"}},
        {{"edit", "--versions", "--display-profile", "w.icc", "a.jpg", "b.jpg"}, "w.icc", true, {"a.jpg", "b.jpg"}},
        {{"edit", "--display-profile", "w.icc", "--versions", "a.jpg"}, "w.icc", true, {"a.jpg"}},
    };
    for (const ProfileCase& c : profiles) {
        const KalvaneCommand edit = ParseKalvaneCommand(c.arguments);
        EXPECT_EQ(edit.error, "");
        EXPECT_EQ(edit.displayProfile, c.profile);
        EXPECT_EQ(edit.versions, c.versions);
        EXPECT_EQ(edit.images, c.images);
    }
    // Both the full help and the short usage text must show the option, so a change to the syntax
    // has to be made in both.
    EXPECT_NE(std::string(KalvaneHelpText()).find("edit [--display-profile FILE] IMAGE..."), std::string::npos);
    EXPECT_NE(std::string(KalvaneUsageText()).find("edit [--display-profile FILE] IMAGE..."), std::string::npos);
}

TEST(KalvaneCommandLine, EditsDisplayProfileReachesThePreviewOrIsNamed)
{
    const ScopedTestHome home;
    const std::string missing = home.path() + "/missing.icc";
    // The result is a warning to show the user, and empty when there is nothing to say. The
    // unreadable path is set all the same, as the next check shows.
    EXPECT_EQ(UseDisplayProfile(ParseKalvaneCommand({"edit", "--display-profile", missing, "a.jpg"})),
              "the display profile \"" + missing + "\" cannot be read; the preview uses sRGB");
    EXPECT_EQ(ZarvelDisplayProfile::ProfilePath(), missing) << "the preview's profile for this run";
    // The profile path is held for the whole process, so it has to be cleared here. Otherwise the
    // last check would see the missing file from the step above.
    ZarvelDisplayProfile::SetProfilePath("");
    EXPECT_EQ(UseDisplayProfile(ParseKalvaneCommand({"edit", "a.jpg"})), "") << "nothing chosen";
    EXPECT_EQ(ZarvelDisplayProfile::ProfilePath(), "");
}

TEST(KalvaneCommandLine, MistakesAreExplained)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // An option at the end of the line has no value to take, hence "needs a value". For edit,
    // options must come before the first image, so "--versions" after a.jpg is an unknown option,
    // although apply accepts "-o" in that position.
    const Case cases[] = {
        {{"apply", "a.jpg"}, "give the preset"},
        {{"apply", "--preset"}, "--preset needs a value"},
        {{"apply", "--preset", "W", "--quality", "3", "a.jpg"}, "unknown option --quality"},
        {{"edit"}, "at least one image"},
        {{"edit", "--versions"}, "at least one image"},
        {{"edit", "a.jpg", "--versions"}, "unknown option --versions"},
        {{"edit", "--display-profile"}, "--display-profile needs a value"},
        {{"edit", "--display-profile", "w.icc"}, "at least one image"},
        {{"batch", "a.kvbp", "b.kvbp"}, "at most one settings file"},
        {{"paint"}, "unknown verb paint"},
    };
    // The texts are fragments looked for inside the error, so the wording around them may change.
    for (const Case& c : cases)
        EXPECT_NE(ParseKalvaneCommand(c.arguments).error.find(c.error), std::string::npos) << c.error;
}

TEST(KalvanePresets, NamesAreFoundAsThePresetLibraryNamesThem)
{
    // The home comes before the library so that the presets are made and looked up in the test's
    // own home.
    const ScopedTestHome home;
    KVPresetLibrary library;
    ProStateData settings;
    // Zeta is created before Portraits, so finding Warm in Portraits later shows that the search
    // goes by name and not by order of creation.
    for (const char* category : {"Zeta", "Portraits"}) {
        KVPresetCategory* made = library.CreateCategory(category);
        // The category goes straight into SavePreset, so the test stops here if there is none.
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(library.SavePreset(made, "Warm", settings, nullptr, nullptr), 0);
    }
    // Puts a preset directly in the library's folder, outside any category, by copying the text of
    // a saved one.
    WriteFileText(library.Folder() + "/Top.kvpe", ReadFileText(library.Folder() + "/Zeta/Warm.kvpe"));
    struct Case {
        std::string asked;
        std::string found;  // below the folder; empty: refused
        std::string error;
    };
    // A text ending in .kvpe is taken as a file, so "Missing.kvpe" gets the message about a file
    // and "Cool" the one about a name. "Zeta/../Zeta/Warm" would lead to a real preset but is
    // refused for its "..", so a name cannot step out of the folder.
    const std::vector<Case> cases = {
        {"Warm", "/Portraits/Warm.kvpe", ""},  // the first category in name order
        {"Zeta/Warm", "/Zeta/Warm.kvpe", ""},
        {"Top", "/Top.kvpe", ""},
        {library.Folder() + "/Zeta/Warm.kvpe", "/Zeta/Warm.kvpe", ""},
        {"Cool", "", "no preset named \"Cool\" in " + library.Folder()},
        {"Zeta/Cool", "", "no preset named"},
        {"Missing.kvpe", "", "the preset file Missing.kvpe does not exist"},
        {"../Zeta/Warm", "", "is not a preset name"},
        {"Zeta/../Zeta/Warm", "", "is not a preset name"},
        {".hidden", "", "is not a preset name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        std::string error;
        const std::string path = ResolveKalvanePreset(c.asked, error);
        // A refusal returns an empty path and explains itself through error. Otherwise the result
        // must be the full path, so the right category is checked and not just the right name.
        EXPECT_EQ(path, c.found.empty() ? std::string() : library.Folder() + c.found);
        if (c.found.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
