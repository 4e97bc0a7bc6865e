// kalvane apply through the real bundles, as an unlucky user or an
// attacker runs it: what it writes where, outputs that would overwrite each
// other or an input, pipes and devices, signals, the file-size limit and
// what a killed run left behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageIO/ImageFile.h"
#include "KVPresetLibrary.h"
#include "support/ImageFileFixtures.h"
#include "support/KalvaneRuns.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// These tests run the kalvane program on real command lines and judge a run by its exit status,
// the text it prints and the files it leaves. The KalvaneHostile fixture gives each test a
// temporary folder with the program's home set from it; Photo and LargePhoto make the inputs
// there, and Apply puts the sample preset in front of the arguments. Where an input is a copy of
// the sample photo, equal bytes afterwards mean it was left alone and different bytes mean it was
// corrected. Paths go into shell text through Quoted, so they must not contain a single quote
// themselves.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Decodes the file so that two photos can be compared by image content instead of by encoded
// bytes. A failed load is recorded as a test failure but does not stop the test: the caller still
// gets the bytes of whatever the buffer holds.
std::vector<uint8_t> Pixels(const std::string& path)
{
    ImageBuffer image;
    ImageProperties properties;
    const ImageStatus loaded = ImageFile::Load(path, image, properties);
    EXPECT_TRUE(loaded.ok()) << loaded.message();
    return image.Bytes();
}

class KalvaneHostile : public ::testing::Test {
protected:
    // A copy of the sample photo at name in the folder.
    std::string Photo(const std::string& name)
    {
        const std::string path = folder / name;
        // Names may carry folders, as in "d1/x.png". Folders that already exist are accepted, so a
        // second photo can go into the same one.
        fs::create_directories(fs::path(path).parent_path());
        // The copy is byte for byte, which is what lets the tests use the sample photo's own bytes
        // as the reference for an untouched file.
        WriteBytes(path, ReadBytes(SamplePhoto()));
        return path;
    }
    // A photo large enough that its save takes a while, of the kind its
    // name gives.
    std::string LargePhoto(const std::string& name)
    {
        const std::string path = folder / name;
        ImageProperties properties;
        // The format has to be set from the name here, since the same helper makes both
        // "large.png" and "large.tif".
        properties.format = ImageFile::FormatOfName(path);
        // 3000 x 2000 pixels with 3 channels make 18 million samples, enough for a signal to
        // arrive while the file is still being written and for the result to pass a small
        // file-size limit.
        ImageBuffer large = TestImage(3000, 2000, 3, 0, 1);
        EXPECT_TRUE(ImageFile::Save(path, large, properties).ok());
        return path;
    }
    KalvaneRun Apply(const std::string& arguments)
    {
        // The preset text goes into the command as it is. Where a plain path is needed, as in an
        // argument list or a file copy, the tests use SamplePresetFile() instead.
        return RunKalvane("apply --preset " + SamplePreset() + " " + arguments);
    }

    TemporaryFolder folder;
    // The home is built from the folder's path, so it must be declared after the folder. Members
    // are destroyed in reverse order, so the home also goes before the folder it lies in.
    ScopedKalvaneHome home{folder.path()};
};

TEST_F(KalvaneHostile, OutputsThatWouldOverwriteEachOtherOrAnInputAreRefusedBeforeAnythingIsWritten)
{
    // The first two photos share the name x.png in different folders, so sending both to any one
    // folder makes them collide.
    const std::string one = Photo("d1/x.png");
    const std::string two = Photo("d2/x.png");
    const std::string other = Photo("d1/y.png");
    fs::create_directories(folder / "d3");
    fs::create_directories(folder / "d4");
    fs::create_symlink(one, folder / "d2/link.png");
    fs::create_symlink(one, folder / "d4/link.png");
    // The message is the part that differs from case to case; the loop adds the common ending, ";
    // nothing was written".
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The first case collides at d1/x.png, which is also the first input, and the clash between
    // outputs is what gets reported. In the third, d2/x.png would go to d1/x.png, the file that
    // d4/link.png leads to, so it is found only by following the link. The fourth needs the same
    // for --in-place, and the last names one file twice.
    const std::vector<Case> cases = {
        {Quoted(one) + " " + Quoted(two) + " -o " + Quoted(folder / "d1"),
         one + " and " + two + " would both be written to " + folder / "d1" + "/x.png"},
        {Quoted(one) + " " + Quoted(two) + " -o " + Quoted(folder / "d3"),
         one + " and " + two + " would both be written to " + folder / "d3" + "/x.png"},
        {Quoted(two) + " " + Quoted(folder / "d4/link.png") + " -o " + Quoted(folder / "d1"),
         "the result of " + two + " would be written over the input " + folder / "d4/link.png"},
        {"--in-place " + Quoted(one) + " " + Quoted(folder / "d2/link.png"),
         one + " and " + folder / "d2/link.png" + " would both be written to " + one},
        {"--in-place " + Quoted(other) + " " + Quoted(other),
         other + " and " + other + " would both be written to " + other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const KalvaneRun run = Apply(c.arguments);
        // Status 2 stands for a command refused as a whole, unlike the 1 that other tests expect
        // when a single image fails.
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.message + "; nothing was written"), std::string::npos) << run.output;
        for (const std::string& input : {one, two, other})
            EXPECT_EQ(ReadBytes(input), ReadBytes(SamplePhoto())) << input;
        // The cases share these folders, so each must leave them as it found them. An exact
        // listing also catches a stray temporary or a result under an unexpected name.
        EXPECT_EQ(FolderEntries(folder / "d1"), (std::vector<std::string>{"x.png", "y.png"}));
        EXPECT_TRUE(FolderEntries(folder / "d3").empty());
    }
}

TEST_F(KalvaneHostile, WithoutOutputTheCorrectedCopyGoesBesideTheOriginal)
{
    const std::string photo = Photo("photo.png");
    KalvaneRun run = Apply(Quoted(photo));
    ASSERT_EQ(run.status, 0) << run.output;
    // The newline is part of the text joined to the folder, so this compares the whole output with
    // one complete line; any extra message would fail it.
    EXPECT_EQ(run.output, folder / "photo-kalvane.png\n") << "the copy is named on standard output";
    EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto())) << "the original is kept";
    // Pixels are compared because bytes could differ through encoding or metadata alone, without
    // any correction.
    EXPECT_NE(Pixels(folder / "photo-kalvane.png"), Pixels(photo));

    // A name taken is not written over.
    const std::vector<uint8_t> first = ReadBytes(folder / "photo-kalvane.png");
    run = Apply(Quoted(photo));
    ASSERT_EQ(run.status, 0) << run.output;
    // The first copy took the plain name, so the second run moves on to the "-2" form.
    EXPECT_EQ(run.output, folder / "photo-kalvane-2.png\n");
    EXPECT_EQ(ReadBytes(folder / "photo-kalvane.png"), first);

    // --in-place replaces the photo itself.
    run = Apply("--in-place " + Quoted(photo));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, photo + "\n");
    // Replacing the photo must give the same picture as writing a copy. The comparison is fair
    // only because the earlier runs left the original untouched, so both results start from the
    // same pixels.
    EXPECT_EQ(Pixels(photo), Pixels(folder / "photo-kalvane.png"));
    // The "home" entry belongs to the fixture; the rest are the original and its two copies, with
    // no temporary among them.
    EXPECT_EQ(FolderEntries(folder.path()),
              (std::vector<std::string>{"home", "photo-kalvane-2.png", "photo-kalvane.png", "photo.png"}));
}

TEST_F(KalvaneHostile, InPlaceALinkStaysALinkAndAReadOnlyFileIsRefused)
{
    const std::string photo = Photo("photos/photo.png");
    fs::create_symlink(photo, folder / "link.png");
    KalvaneRun run = Apply("--in-place " + Quoted(folder / "link.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    // Renaming a finished file over the given path would replace the link with an ordinary file.
    // The link has to be followed first, so that its target is what gets replaced.
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    EXPECT_NE(ReadBytes(photo), ReadBytes(SamplePhoto())) << "the file the link names is corrected";
    EXPECT_EQ(FolderEntries(folder / "photos"), std::vector<std::string>{"photo.png"});

    const std::string locked = Photo("locked.png");
    // Replacing a file by rename needs write permission on its folder, not on the file, so the
    // system alone would let this through. The refusal has to come from the program looking at the
    // mode.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    run = Apply("--in-place " + Quoted(locked));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(locked + ": the file is read-only, so it is not replaced"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadBytes(locked), ReadBytes(SamplePhoto()));
}

// Opening a pipe for reading waits for a writer, and none ever comes here, so the program has to
// find out what kind of file it has before it opens one.
TEST_F(KalvaneHostile, PipesDevicesAndFoldersAreRefusedByKindWithoutHanging)
{
    // Pipes where images, presets and a batch's settings are read, and one
    // among the presets, which is left out of them.
    const std::string presets = KVPresetLibrary().Folder();
    // The folder is made by hand because the test puts files into it directly instead of saving
    // presets through the library.
    fs::create_directories(presets);
    fs::copy_file(SamplePresetFile(), presets + "/Warm.kvpe");
    for (const std::string& pipe :
         {folder / "pipe.png", folder / "pipe.kvpe", folder / "pipe.kvbp", presets + "/Pipe.kvpe"})
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
    // A folder with an image's ending shows that the name alone does not decide what is read.
    fs::create_directory(folder / "album.png");
    const std::string photo = Photo("photo.png");
    struct Case {
        std::string command;
        int status;
        std::string message;
    };
    const std::string apply = "apply --preset " + SamplePreset() + " ";
    // Status 1 goes with an image that cannot be used, and 2 with a command that cannot be carried
    // out: a device as output, a pipe as preset or settings, an unknown preset. The last case is
    // the counterpart that must succeed, showing that the pipe among the presets does not spoil
    // its neighbour Warm.
    const std::vector<Case> cases = {
        {apply + Quoted(folder / "pipe.png"), 1, folder / "pipe.png" + ": is a named pipe (FIFO), not an image file"},
        {apply + "/dev/zero", 1, "/dev/zero: is a device, not an image file"},
        {apply + Quoted(folder / "album.png") + " -o " + Quoted(folder / "out.png"), 1,
         folder / "album.png" + ": is a folder, not an image file"},
        {apply + Quoted(photo) + " -o /dev/null", 2,
         "-o /dev/null: is a device; give a file name or an existing folder"},
        {"copy " + Quoted(folder / "pipe.png") + " " + Quoted(folder / "out.png"), 1,
         folder / "pipe.png" + ": is a named pipe (FIFO), not an image file"},
        {"apply --preset " + Quoted(folder / "pipe.kvpe") + " " + Quoted(photo), 2,
         "the preset file " + folder / "pipe.kvpe" + " is a named pipe (FIFO), not a file"},
        {"batch " + Quoted(folder / "pipe.kvbp"), 2,
         folder / "pipe.kvbp" + ": is a named pipe (FIFO), not a batch settings file"},
        {"apply --preset Pipe " + Quoted(photo), 2, "no preset named \"Pipe\""},
        {"apply --preset Warm -o " + Quoted(folder / "warm.png") + " " + Quoted(photo), 0, folder / "warm.png\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A run that blocks is ended by the timeout, and fails the case.
        const KalvaneRun run = RunCommand("timeout 60 " + std::string(KV_KALVANE_PROGRAM) + " " + c.command);
        // When time runs out, timeout exits with 124, which matches none of the expected 0, 1 and
        // 2.
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto()));
    // Two of the refused cases name out.png as their output, so its absence shows that neither got
    // as far as creating it.
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

// SIGTERM and SIGHUP stop a run as Ctrl-C does: while the corrected photo
// is being written, the run stops, removes its temporary, says so on one
// line and exits with 128 + the signal.
TEST_F(KalvaneHostile, TerminateAndHangUpWhileWritingLeaveNothingBehind)
{
    const std::string photo = LargePhoto("large.png");
    const std::vector<uint8_t> before = ReadBytes(photo);
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // The arguments are passed as a list, so nothing is quoted. The condition holds the signal
        // back until a temporary is in the folder, which places it in the middle of the save and
        // not before or after.
        const KalvaneRun run = SignalKalvane({"apply", "--in-place", "--preset", SamplePresetFile(), photo}, signal,
                                             [&] { return HoldsTemporary(folder.path()); });
        EXPECT_EQ(run.signal, 0) << "ended by the signal itself";
        // With SIGTERM as 15 and SIGHUP as 1, the statuses are 143 and 129. The program must exit
        // by itself for this, since a process killed by the signal has no exit status of its own.
        EXPECT_EQ(run.status, 128 + signal) << run.output;
        const std::string stopped =
            photo + ": stopped by " + (signal == SIGTERM ? "SIGTERM" : "SIGHUP") + "; the file was not changed\n";
        EXPECT_NE(run.output.find(stopped), std::string::npos) << run.output;
        // The search starts two characters from the end to step over the final newline, so it
        // finds the one before the last line. If the output is a single line, rfind gives npos,
        // adding 1 wraps to 0, and the whole output is compared.
        EXPECT_EQ(run.output.substr(run.output.rfind('\n', run.output.size() - 2) + 1), "kalvane: " + stopped)
            << "one line, the last";
        EXPECT_EQ(ReadBytes(photo), before);
        // The photo must be unchanged for the second signal as well, since both rounds use the
        // same file.
        EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"home", "large.png"}));
    }
}

TEST_F(KalvaneHostile, AWritePastTheFileSizeLimitIsReportedAndTheOriginalKept)
{
    for (const char* name : {"large.png", "large.tif"}) {
        SCOPED_TRACE(name);
        const std::string photo = LargePhoto(name);
        const std::vector<uint8_t> before = ReadBytes(photo);
        // 1 MB: the photo reads, its corrected copy cannot be written.
        const KalvaneRun run = RunCommand("ulimit -f 1024; " + std::string(KV_KALVANE_PROGRAM) +
                                          " apply --in-place --preset " + SamplePreset() + " " + Quoted(photo));
        // By default the signal sent for passing the file-size limit kills the process, so 0 here
        // shows that the run survived to report the failure itself.
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(photo + ": the file would exceed the file-size limit (raise it with ulimit -f and try "
                                          "again); the original is unchanged"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(ReadBytes(photo), before);
        EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"home", name}));
        // Without this the first photo would appear in the second round's listing, which expects
        // only its own name beside "home".
        fs::remove(photo);
    }
}

// An output file is written in the kind its name gives: a name that gives
// none is refused before anything is read, by apply as by copy.
TEST_F(KalvaneHostile, AnOutputNameOfNoKnownKindIsRefused)
{
    const std::string photo = Photo("photo.png");
    // The last name shows that only the final ending counts: the .jpg inside "out.jpg.bak" does
    // not make it a JPEG.
    for (const char* name : {"out.gif", "out", "out.jpg.bak"}) {
        SCOPED_TRACE(name);
        const std::string out = folder / name;
        const std::string refusal =
            out + ": the kind of file to write is not known; give a name ending in " + ImageFile::kWritableNames;
        const KalvaneRun applied = Apply(Quoted(photo) + " -o " + Quoted(out));
        EXPECT_EQ(applied.status, 2) << applied.output;
        // The whole output is compared. With apply the message adds "or an existing folder",
        // because -o also takes one; the message for copy below leaves that out.
        EXPECT_EQ(applied.output, "kalvane: -o " + refusal + ", or an existing folder\n");
        const KalvaneRun copied = RunKalvane("copy " + Quoted(photo) + " " + Quoted(out));
        EXPECT_EQ(copied.status, 2) << copied.output;
        EXPECT_EQ(copied.output, "kalvane: " + refusal + "\n");
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto()));
}

// A run killed while saving leaves its temporary; the next run that writes
// into that folder removes it when it starts, even one that goes on to
// refuse its image.
TEST_F(KalvaneHostile, WhatAKilledRunLeftIsRemovedWhenTheNextRunStarts)
{
    // Every file the test makes is made first: a save sweeps the folder.
    ImageProperties tiff;
    tiff.format = ImageFormat::kTiff;
    ImageBuffer cmyk = TestImage(24, 16, 4, 0, 1);
    ASSERT_TRUE(ImageFile::Save(folder / "press.tif", cmyk, tiff).ok());
    const std::string photo = LargePhoto("large.png");
    // SIGKILL cannot be caught, so the program gets no chance to clean up after itself as it does
    // for SIGTERM.
    const KalvaneRun killed = SignalKalvane({"apply", "--in-place", "--preset", SamplePresetFile(), photo}, SIGKILL,
                                            [&] { return HoldsTemporary(folder.path()); });
    // Both checks stop the test, because without a run that died mid-save and left a temporary,
    // the sweep below would have nothing to prove.
    ASSERT_EQ(killed.signal, SIGKILL);
    ASSERT_TRUE(HoldsTemporary(folder.path())) << "the killed run left its temporary";

    // The next run is given another file than the killed one, so the sweep cannot depend on the
    // photo's name. Its four-channel image is refused with status 1, which shows that the removal
    // does not wait for a successful save.
    const KalvaneRun next = Apply("--in-place " + Quoted(folder / "press.tif"));
    EXPECT_EQ(next.status, 1) << next.output;
    EXPECT_FALSE(HoldsTemporary(folder.path())) << "swept at the start";
}

// After "--" every argument is an image, even one named as an option.
TEST_F(KalvaneHostile, ArgumentsAfterTheDoubleDashAreImages)
{
    for (const std::string name : {"-h", "--help"}) {
        SCOPED_TRACE(name);
        const std::string photo = Photo(name);
        // The run starts inside the folder so that the bare name can be given. A full path begins
        // with a slash and would never look like an option.
        const KalvaneRun run = RunCommand("cd " + Quoted(folder.path()) + " && timeout 60 " +
                                          std::string(KV_KALVANE_PROGRAM) + " apply --in-place --preset " +
                                          SamplePreset() + " -- " + name);
        EXPECT_EQ(run.status, 0) << run.output;
        // A relative name is reported as the full path, with any links in the folder's own path
        // resolved.
        EXPECT_EQ(run.output, fs::canonical(photo).string() + "\n");
        EXPECT_NE(ReadBytes(photo), ReadBytes(SamplePhoto())) << "the photo named " << name << " is corrected";
    }
    // Before it, they are what they say.
    const KalvaneRun help = RunKalvane("apply --preset " + SamplePreset() + " -h");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: kalvane", 0), 0u) << help.output;
}

// Without --in-place no input is written, whatever name -o gives it.
TEST_F(KalvaneHostile, AnOutputThatIsTheInputUnderAnotherNameIsRefused)
{
    const std::string photo = Photo("src/x.png");
    // A hard link is the same file under a second path with nothing to follow, so comparing
    // resolved paths is not enough to recognise it.
    ASSERT_EQ(link(photo.c_str(), (folder / "copy.png").c_str()), 0);
    fs::create_symlink(photo, folder / "link.png");
    // The last entry is a folder: src joined with the photo's own name leads back to src/x.png.
    for (const std::string& output : {folder / "copy.png", folder / "link.png", photo, folder / "src"}) {
        SCOPED_TRACE(output);
        const KalvaneRun run = Apply(Quoted(photo) + " -o " + Quoted(output));
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("the result of " + photo + " would be written over that file itself"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto()));
    }
    EXPECT_EQ(FolderEntries(folder / "src"), std::vector<std::string>{"x.png"});
}

// A photo corrected in place by root stays its owner's, with its bits and
// its attributes; one with other hard links is refused, since the links
// would keep the old photo.
TEST_F(KalvaneHostile, InPlaceKeepsOwnerModeAndAttributesAndRefusesHardLinks)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a photo to another user needs root";
    const std::string photo = Photo("theirs.png");
    ASSERT_EQ(chown(photo.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(photo.c_str(), 0640), 0);
    // Not every file system takes user attributes. If this one does not, only the attribute checks
    // are left out and the rest of the test still counts.
    const bool attributes = setxattr(photo.c_str(), "user.origin", "camera", 6, 0) == 0;
    KalvaneRun run = Apply("--in-place " + Quoted(photo));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(ReadBytes(photo), ReadBytes(SamplePhoto()));
    struct stat about {};
    ASSERT_EQ(stat(photo.c_str(), &about), 0);
    // A new file written by root belongs to root, so the owner, the group and the mode each have
    // to be carried over to the replacement.
    EXPECT_EQ(about.st_uid, 65534u);
    EXPECT_EQ(about.st_gid, 65534u);
    // The mask removes the file-type bits that st_mode also holds and keeps the permission and
    // special bits.
    EXPECT_EQ(about.st_mode & 07777, 0640u);
    if (attributes) {
        char value[16] = {};
        // The value is stored as 6 bytes without a terminator; the zeroed buffer supplies the one
        // that the string comparison needs.
        EXPECT_EQ(getxattr(photo.c_str(), "user.origin", value, sizeof value), 6);
        EXPECT_STREQ(value, "camera");
    }

    const std::string linked = Photo("linked.png");
    // The file now has two names, which the message counts as 1 other.
    ASSERT_EQ(link(linked.c_str(), (folder / "other name.png").c_str()), 0);
    run = Apply("--in-place " + Quoted(linked));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(linked + ": the file has 1 other name(s) (hard links), which would keep the old photo, "
                                       "so it is not replaced"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(ReadBytes(linked), ReadBytes(SamplePhoto()));
    EXPECT_FALSE(HoldsTemporary(folder.path()));
}

// Names up to the 255-byte limit are corrected in place: the temporary
// beside the photo is named after a shortened form of its name.
TEST_F(KalvaneHostile, InPlaceTakesNamesUpToTheLengthLimit)
{
    // The character takes 3 bytes in UTF-8, so with the 4 of ".png" the names are 244 and 253
    // bytes long. One more character than 83 would make 256 and pass the limit. Anything added to
    // the full name for a temporary could pass it too.
    for (const size_t characters : {80u, 83u}) {
        std::string name;
        for (size_t i = 0; i < characters; ++i)
            name += "写";
        name += ".png";
        SCOPED_TRACE(name.size());
        const std::string photo = Photo(name);
        const KalvaneRun run = Apply("--in-place " + Quoted(photo));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(ReadBytes(photo), ReadBytes(SamplePhoto()));
        EXPECT_FALSE(HoldsTemporary(folder.path()));
    }
}

TEST(KalvaneUsage, NoVerbNamesTheVerbsAndHelpThatCannotBeWrittenFails)
{
    const KalvaneRun bare = RunKalvane("");
    EXPECT_EQ(bare.status, 2);
    for (const char* text : {"Usage: kalvane VERB", "kalvane apply --preset", "kalvane edit [--display-profile FILE] IMAGE",
                             "kalvane batch [SETTINGS.kvbp]", "kalvane copy IMAGE OUT", "kalvane --help"})
        EXPECT_NE(bare.output.find(text), std::string::npos) << text << "\n" << bare.output;

    for (const char* arguments : {"--help", "--version"}) {
        SCOPED_TRACE(arguments);
        // Every write to /dev/full fails as if the disk were full. The redirection covers standard
        // output only, so the error message can still reach the collected output.
        const KalvaneRun full =
            RunCommand("{ " + std::string(KV_KALVANE_PROGRAM) + " " + arguments + " > /dev/full; }");
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.output.find("cannot write to standard output"), std::string::npos) << full.output;
    }
}

} // namespace
