// Damaged and hostile files are refused with a message naming the file;
// a save that fails, is cancelled or is killed leaves the old file whole;
// images of 32,768 pixels or more keep their geometry.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "HostDocumentFile.h"
#include "HostProgress.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/JpegCodec.h"
#include "ImageIO/PngCodec.h"
#include "ImageIO/PsdCodec.h"
#include "ImageIO/TiffCodec.h"
#include "PSEmulator.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"
#include "ZarvelAtomicFile.h"

namespace {

// Google Test cases that run the image codecs, the atomic file writer and the host's document
// class against real files. The fixture gives a test its own folder, a helper that saves a
// generated image there, and listings that tell leftover temporaries from other files. Tests
// typically write a good file, spoil it or disturb a save or copy, then compare status code,
// message and the bytes on disk. The cancel flag, the rename hook, signal handlers and resource
// limits belong to the whole process, so they are put back before another test can meet them. The
// later tests without the fixture call the codecs on bare descriptors, or check layout arithmetic
// and resolution limits.
class ImageFileSafety : public ::testing::Test {
protected:
    // Both settings outlive the fixture object. A cancel left set or a hook left installed would
    // reach the saves of whichever test runs next in this process.
    void TearDown() override
    {
        HostProgress::ResetCancel();
        ZarvelAtomicFile::Writer::SetBeforeRenameHook(nullptr);
    }

    // Saves a copy, because the image comes in as const and Save is handed a modifiable source. A
    // failed save is recorded with EXPECT, since ASSERT cannot be used in a function that returns
    // a value; the path is returned even then.
    std::string Write(const std::string& name, const ImageBuffer& image, ImageFormat format)
    {
        const std::string path = folder + "/" + name;
        ImageProperties properties;
        properties.format = format;
        ImageBuffer source(image.Layout(), image.Bytes());
        const ImageStatus saved = ImageFile::Save(path, source, properties);
        EXPECT_TRUE(saved.ok()) << saved.message();
        return path;
    }

    // The names of the files in the folder.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        // The -A option lists names that begin with a dot, as the temporaries do, but leaves out
        // the . and .. entries. The single quotes cover spaces in the folder's path, though not a
        // quote inside it.
        const std::string listing = CommandOutput("ls -A '" + folder + "'");
        size_t start = 0;
        while (start < listing.size()) {
            const size_t end = listing.find('\n', start);
            // Empty lines are skipped. If the last line has no newline, end is npos, which is
            // greater than start, so substr takes the rest and the next step ends the loop.
            if (end > start)
                names.push_back(listing.substr(start, end - start));
            start = end == std::string::npos ? listing.size() : end + 1;
        }
        return names;
    }

    // Files left in the folder besides the given one.
    int OtherFiles(const std::string& keep) const
    {
        int count = 0;
        // The comparison binds looser than the plus signs, so it tests the whole path and adds 0
        // or 1.
        for (const std::string& name : Listing())
            count += folder + "/" + name != keep;
        return count;
    }

    // The temporary files in the folder, by name.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        for (const std::string& name : Listing())
            if (ZarvelAtomicFile::IsTemporaryName(name))
                names.push_back(name);
        return names;
    }

    TemporaryFolder temporary;
    // Must stay declared after temporary: members are initialised in declaration order, and this
    // one calls into it.
    const std::string& folder = temporary.path();
};

TEST_F(ImageFileSafety, TruncatedFilesAreRefusedNamingTheFile)
{
    // The arguments run width, height, colour channels, further channels and bytes per channel:
    // here 64 by 40 pixels, three channels, 8 bits each.
    const ImageBuffer image = TestImage(64, 40, 3, 0, 1);
    for (auto [name, format] : {std::pair{"cut.tif", ImageFormat::kTiff}, std::pair{"cut.png", ImageFormat::kPng},
                                std::pair{"cut.jpg", ImageFormat::kJpeg}, std::pair{"cut.psd", ImageFormat::kPsd}}) {
        const std::string path = Write(name, image, format);
        std::vector<uint8_t> bytes = ReadBytes(path);
        // The front half stays intact, so the file still begins as its format does and the load
        // has to notice the missing rest. Which error code comes back is left open here.
        bytes.resize(bytes.size() / 2);
        WriteBytes(path, bytes);
        ImageBuffer read;
        ImageProperties properties;
        const ImageStatus status = ImageFile::Load(path, read, properties);
        EXPECT_FALSE(status.ok()) << name;
        EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
    }
}

// One good file is the pattern for all cases: a few bytes are overwritten at a computed offset,
// the result is loaded, and the next case starts again from the good bytes.
TEST_F(ImageFileSafety, HostilePhotoshopCountsAreRefused)
{
    const std::string path = Write("hostile.psd", TestImage(40, 8, 3, 0, 1), ImageFormat::kPsd);
    const std::vector<uint8_t> good = ReadBytes(path);
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // Header 26 bytes, then the colour-mode section (empty), the resources
    // and the layer section, each after its 32-bit length.
    auto u32 = [&](size_t at) {
        // Photoshop files store numbers with the high byte first, so 00 00 00 1C reads as 28.
        // Widening to size_t before shifting keeps a high byte of 80 or more out of an int's sign
        // bit.
        return size_t{good[at]} << 24 | size_t{good[at + 1]} << 16 | size_t{good[at + 2]} << 8 | good[at + 3];
    };
    // Offset of the resources' own length field. With the empty colour-mode section it is 26 + 4 +
    // 0 = 30; were the resources 28 bytes long, the layer section's length would stand at 30 + 4 +
    // 28 = 62.
    const size_t resources = 26 + 4 + u32(26);
    const size_t layers = resources + 4 + u32(resources);
    // The image data follows the layer section and opens with a 2-byte compression number. Behind
    // it stands the table of packed row lengths, 2 bytes a row, so this is the first row's entry.
    const size_t table = layers + 4 + u32(layers) + 2;
    // The header offsets are 12 for channels, 14 for rows and 22 for depth. In the row table 7F FF
    // claims 32,767 bytes, more than the file has left, and 00 01 claims one byte for 40 pixels.
    // For a resource block with an empty name, byte 10 lies within its 4-byte size, and 7F there
    // adds 32,512 to it.
    const Case cases[] = {
        {"colour-mode section past the end", 26, {0x7F, 0xFF, 0xFF, 0xFF}},
        {"resources past the end", resources, {0x7F, 0xFF, 0xFF, 0xFF}},
        {"layer section past the end", layers, {0x7F, 0xFF, 0xFF, 0xFF}},
        {"a resource block past its section", resources + 4 + 10, {0x7F}},
        {"a row longer than the rest of the file", table, {0x7F, 0xFF}},
        {"a row shorter than its width", table, {0x00, 0x01}},
        {"rows beyond the document kind", 14, {0x00, 0x01, 0x00, 0x00}},
        {"no channels", 12, {0x00, 0x00}},
        {"32 bits a channel", 22, {0x00, 0x20}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        // Overwrites in place, so the file keeps its length and only the patched field disagrees
        // with the rest.
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        WriteBytes(path, bytes);
        ImageBuffer read;
        ImageProperties properties;
        const ImageStatus status = ImageFile::Load(path, read, properties);
        EXPECT_FALSE(status.ok()) << c.what;
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the path, not merely contain it.
        EXPECT_EQ(status.message().rfind(path, 0), 0u) << status.message();
    }
    // The control: the unpatched bytes still load, so the refusals above come from the patches and
    // not from the file they were made on.
    WriteBytes(path, good);
    ImageBuffer read;
    ImageProperties properties;
    EXPECT_TRUE(ImageFile::Load(path, read, properties).ok());
}

TEST_F(ImageFileSafety, MissingAndForeignFilesSayWhatIsWrong)
{
    ImageBuffer read;
    ImageProperties properties;
    const ImageStatus missing = ImageFile::Load(folder + "/nothing.tif", read, properties);
    EXPECT_EQ(missing.code(), ImageStatus::kMissing);
    EXPECT_NE(missing.message().find("no such file"), std::string::npos);
    WriteBytes(folder + "/notes.txt", {'h', 'e', 'l', 'l', 'o'});
    const ImageStatus foreign = ImageFile::Load(folder + "/notes.txt", read, properties);
    EXPECT_EQ(foreign.code(), ImageStatus::kUnsupported);
    EXPECT_NE(foreign.message().find("not a TIFF, JPEG, PNG or Photoshop file"), std::string::npos);
}

TEST_F(ImageFileSafety, KillingTheProgramDuringASaveLeavesTheOriginalWholeUntilTheNextSaveSweeps)
{
    const std::string path = Write("photo.tif", TestImage(120, 80, 3, 0, 2), ImageFormat::kTiff);
    const std::vector<uint8_t> original = ReadBytes(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Other pixels are written and flushed; the process dies before
        // the rename.
        ZarvelAtomicFile::Writer::SetBeforeRenameHook([] { raise(SIGKILL); });
        ImageProperties properties;
        properties.format = ImageFormat::kTiff;
        // Size, channels and depth all differ from the original's, so any of these bytes reaching
        // the original's path would show in the comparison below.
        ImageBuffer other = TestImage(80, 120, 1, 0, 1);
        static_cast<void>(ImageFile::Save(path, other, properties));
        // Reached only if the save returned, which means that the hook did not run. _exit skips
        // destructors and exit handlers, so the child does not tear down the fixture it shares
        // with the parent; the 3 appears in the parent's failure message.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not stopped at the rename (exit " << WEXITSTATUS(status) << ")";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(ReadBytes(path), original);
    const std::vector<std::string> left = Temporaries();
    ASSERT_EQ(left.size(), 1u);
    // A temporary with content shows that the kill came after bytes had been written, not merely
    // after the file was created.
    EXPECT_GT(ReadBytes(folder + "/" + left[0]).size(), 0u);

    // The next save into the folder removes what the killed one left.
    const std::string next = Write("next.png", TestImage(8, 8, 3, 0, 1), ImageFormat::kPng);
    // The leftover was made for photo.tif and the new save is next.png, so the sweep covers the
    // folder and not just temporaries of the same target.
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(ImageFileSafety, ASaveLeavesTheTemporaryOfALiveWriterAlone)
{
    ZarvelAtomicFile::Writer live;
    ASSERT_EQ(live.Open(folder + "/settings.plist"), 0);
    ASSERT_EQ(write(live.fd(), "<plist/>", 8), 8);
    Write("photo.png", TestImage(8, 8, 3, 0, 1), ImageFormat::kPng);
    // Cutting off the folder and its slash leaves the bare name that Listing returns. The equality
    // also requires that the PNG save left no temporary of its own.
    EXPECT_EQ(Temporaries(), std::vector<std::string>{live.TemporaryPath().substr(folder.size() + 1)});
    ASSERT_EQ(live.Commit(), 0);
    EXPECT_EQ(ReadBytes(folder + "/settings.plist"), (std::vector<uint8_t>{'<', 'p', 'l', 'i', 's', 't', '/', '>'}));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ImageFileSafety, OnlyTheProjectsOwnTemporariesAreRemoved)
{
    // Only the first name has the full pattern. The others have a different suffix, no leading
    // dot, or two numbers where three are needed.
    for (const char* name : {".photo.tif.tmp-12-3-456", ".photo.tif.kv0123abcd", "photo.tif.tmp-1-2-3", ".photo.tif.tmp-1-2"})
        WriteBytes(folder + "/" + name, {1});
    Write("photo.tif", TestImage(8, 8, 3, 0, 1), ImageFormat::kTiff);
    EXPECT_EQ(access((folder + "/.photo.tif.tmp-12-3-456").c_str(), F_OK), -1);
    for (const char* kept : {".photo.tif.kv0123abcd", "photo.tif.tmp-1-2-3", ".photo.tif.tmp-1-2"})
        EXPECT_EQ(access((folder + "/" + kept).c_str(), F_OK), 0) << kept;
}

TEST_F(ImageFileSafety, ACancelledSaveLeavesTheOriginalAndNoTemporaryFile)
{
    const std::string path = Write("photo.png", TestImage(64, 300, 3, 0, 1), ImageFormat::kPng);
    const std::vector<uint8_t> original = ReadBytes(path);
    PSEmulator host;
    HostDocumentFile file;
    ASSERT_TRUE(file.Load(path, host).ok());
    // The load is already done, so the interrupt can only affect the save. Without the handler,
    // SIGINT's default action would end the test program; raise returns after the handler has run,
    // so the cancel is pending when Save starts.
    HostProgress::InstallInterruptHandler();
    raise(SIGINT);  // as Ctrl-C does
    const ImageStatus saved = file.Save(path, host);
    EXPECT_EQ(saved.code(), ImageStatus::kCancelled);
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(OtherFiles(path), 0);
}

// A copy writes while it reads: a read that fails half way, a write that
// fails, and a cancel each leave the file it was to replace as it was,
// with no temporary file beside it, and say which side failed.
TEST_F(ImageFileSafety, ACopyThatFailsOnEitherSideLeavesTheOutputAsItWas)
{
    // 16 bits a channel and one channel beyond the colours: the TIFF output accepts this, while
    // the JPEG case below relies on it being refused.
    const std::string tiff = Write("tall.tif", TestImage(64, 3000, 3, 1, 2), ImageFormat::kTiff);
    const std::string cut = folder + "/cut.tif";
    std::vector<uint8_t> bytes = ReadBytes(tiff);
    bytes.resize(bytes.size() * 2 / 3);
    WriteBytes(cut, bytes);
    const std::string jpeg = Write("tall.jpg", TestImage(64, 3000, 3, 0, 1), ImageFormat::kJpeg);
    const std::string cutJpeg = folder + "/cut.jpg";
    bytes = ReadBytes(jpeg);
    bytes.resize(bytes.size() / 2);
    WriteBytes(cutJpeg, bytes);
    struct CopyCase {
        const char* what;
        std::string from;
        const char* to;
        bool cancel;
        int code;
        HostDocumentFile::CopyStep step;
        // A reference, so it has to name a string that outlives the table; the rows use locals
        // declared above it.
        const std::string& named;
    };
    const std::string outputJpeg = folder + "/out.jpg";
    const CopyCase cases[] = {
        {"a TIFF cut short", cut, "out.tif", false, ImageStatus::kDamaged, HostDocumentFile::CopyStep::kRead, cut},
        {"a JPEG cut short", cutJpeg, "out.tif", false, ImageStatus::kDamaged, HostDocumentFile::CopyStep::kRead,
         cutJpeg},
        // 16 bits cannot become a JPEG: the writer refuses once rows arrive.
        {"a write refused", tiff, "out.jpg", false, ImageStatus::kNotWritten, HostDocumentFile::CopyStep::kWrite,
         outputJpeg},
        {"Ctrl-C", tiff, "out.tif", true, ImageStatus::kCancelled, HostDocumentFile::CopyStep::kRead, tiff},
    };
    for (const CopyCase& c : cases) {
        const std::string to = folder + "/" + c.to;
        // Three bytes that are no image stand for the old output, so any write to it would show.
        WriteBytes(to, {1, 2, 3});
        if (c.cancel) {
            HostProgress::InstallInterruptHandler();
            raise(SIGINT);  // as Ctrl-C does
        }
        PSEmulator host;
        HostDocumentFile file;
        // Starts as kWrite, so the cases that expect kRead pass only if Copy sets it.
        HostDocumentFile::CopyStep failed = HostDocumentFile::CopyStep::kWrite;
        const ImageStatus copied = file.Copy(c.from, to, host, ImageFile::FormatOfName(to), failed);
        // Reset inside the loop, because TearDown runs only after the last case; a case placed
        // after the Ctrl-C one would otherwise start out cancelled.
        HostProgress::ResetCancel();
        EXPECT_EQ(copied.code(), c.code) << c.what << ": " << copied.message();
        EXPECT_EQ(failed, c.step) << c.what;
        if (!c.cancel) {
            EXPECT_NE(copied.message().find(c.named), std::string::npos) << c.what << ": " << copied.message();
        }
        EXPECT_EQ(ReadBytes(to), (std::vector<uint8_t>{1, 2, 3})) << c.what;
        // Looks for temporaries only, since the folder also holds the input files and earlier
        // outputs, which OtherFiles would count.
        EXPECT_TRUE(Temporaries().empty()) << c.what;
    }
}

TEST_F(ImageFileSafety, AFailedWriteLeavesTheOriginal)
{
    // A 16-bit image cannot become a JPEG: the writer refuses after the
    // temporary file exists.
    const std::string path = folder + "/photo.jpg";
    WriteBytes(path, {1, 2, 3});
    ImageProperties properties;
    properties.format = ImageFormat::kJpeg;
    ImageBuffer source = TestImage(16, 16, 3, 0, 2);
    const ImageStatus saved = ImageFile::Save(path, source, properties);
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.message().find(path), std::string::npos);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(OtherFiles(path), 0);
}

TEST_F(ImageFileSafety, ASavedFileKeepsThePermissionsOfTheOneItReplaces)
{
    const std::string path = Write("photo.tif", TestImage(8, 8, 1, 0, 1), ImageFormat::kTiff);
    // Under the common umask 022 a new file would get 0644, and private temporaries usually have
    // 0600, so 0640 points to a mode carried over from the old file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    PSEmulator host;
    HostDocumentFile file;
    ASSERT_TRUE(file.Load(path, host).ok());
    ASSERT_TRUE(file.Save(path, host).ok());
    struct stat about {};
    ASSERT_EQ(stat(path.c_str(), &about), 0);
    // The mask drops the file-type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(about.st_mode & 07777, 0640u);
}

TEST_F(ImageFileSafety, WideImagesKeepTheirGeometryThroughTheHost)
{
    // In a signed 16-bit field 40,000 would turn into 40,000 - 65,536 = -25,536.
    const int32_t width = 40000;  // beyond 16-bit geometry
    const std::string path = Write("wide.tif", TestImage(width, 3, 1, 0, 1), ImageFormat::kTiff);
    PSEmulator host;
    HostDocumentFile file;
    ASSERT_TRUE(file.Load(path, host).ok());
    EXPECT_EQ(host.Record().imageSize.h, width);
    EXPECT_EQ(host.Record().filterRect.right, width);
    ASSERT_TRUE(file.Save(path, host).ok());
    ImageBuffer read;
    ImageProperties properties;
    ASSERT_TRUE(ImageFile::Load(path, read, properties).ok());
    EXPECT_EQ(read.Layout().width, width);
    EXPECT_EQ(read.Bytes(), TestImage(width, 3, 1, 0, 1).Bytes());
}

TEST_F(ImageFileSafety, ImagesTallerThanTheHostHoldsAreRefusedClearly)
{
    // The same 40,000 that passes as a width above is refused as a height; the file itself saves
    // without trouble, and the host's load is what turns it down.
    const std::string path = Write("tall.png", TestImage(1, 40000, 1, 0, 1), ImageFormat::kPng);
    PSEmulator host;
    HostDocumentFile file;
    const ImageStatus loaded = file.Load(path, host);
    EXPECT_EQ(loaded.code(), ImageStatus::kTooLarge);
    EXPECT_NE(loaded.message().find(path), std::string::npos);
    EXPECT_NE(loaded.message().find("32768 rows"), std::string::npos) << loaded.message();
}

using Writer = ImageStatus (*)(int, ImageRowSource&, const ImageProperties&);
// Both tests below call these on a bare descriptor, without ImageFile or its temporary file. The
// names label failures and, in the second test, serve as file names.
const std::pair<const char*, Writer> kWriters[] = {
    {"TIFF", TiffCodec::Write}, {"JPEG", JpegCodec::Write}, {"PNG", PngCodec::Write}, {"Photoshop", PsdCodec::Write}};

// Every writer tells a full disk as such, whatever its library says.
TEST(ImageFileWrite, AFullDiskIsToldAsSuch)
{
    for (const auto& [name, write] : kWriters) {
        // On Linux this device opens normally but fails every write with ENOSPC, so no disk has to
        // be filled.
        const int full = open("/dev/full", O_RDWR | O_CLOEXEC);
        ASSERT_GE(full, 0);
        ImageBuffer source = TestImage(300, 200, 3, 0, 1);
        const ImageStatus written = write(full, source, ImageProperties{});
        close(full);
        EXPECT_EQ(written.code(), ImageStatus::kNotWritten) << name;
        // The whole text is compared and holds no path: a codec is given only a descriptor,
        // whereas messages from ImageFile::Save name the file.
        EXPECT_EQ(written.message(), "the disk is full (free some space on it and try again)") << name;
    }
}

// And a write past the file-size limit (ulimit -f), where a library that
// meets a short write gives no reason of its own.
TEST(ImageFileWrite, AWritePastTheFileSizeLimitIsToldAsSuch)
{
    // The image is 300 x 200 x 3 = 180,000 bytes before packing, and the test needs every format's
    // output to be larger than this limit.
    constexpr rlim_t kLimitBytes = 1024;
    const TemporaryFolder folder;
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    // The default action of SIGXFSZ ends the process. Once it is ignored, a write past the limit
    // fails with EFBIG, which the codec can report.
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    for (const auto& [name, write] : kWriters) {
        const int fd = open((folder / name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ImageBuffer source = TestImage(300, 200, 3, 0, 1);
        // Only the soft limit is lowered. An unprivileged process cannot raise its hard limit
        // again, so lowering that too would make the restore fail.
        const rlimit small{kLimitBytes, before.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const ImageStatus written = write(fd, source, ImageProperties{});
        // Restored before the checks, since the limit would also apply to test output that is
        // redirected to a file.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
        close(fd);
        EXPECT_EQ(written.code(), ImageStatus::kNotWritten) << name;
        EXPECT_EQ(written.message(), "the file would exceed the file-size limit (raise it with ulimit -f and try again)")
            << name;
    }
    ASSERT_EQ(sigaction(SIGXFSZ, &previous, nullptr), 0);
}

TEST(ImageLayout, SizesThatCannotBeAddressedAreInvalid)
{
    EXPECT_TRUE((ImageLayout{65535, 65535, 3, 1, 2}).IsValid());
    // A pixel takes (3 + 1) channels x 2 bytes = 8 bytes, so a row takes 524,280. The whole image
    // needs about 34 x 10^9 bytes, too many for 32 bits but valid.
    EXPECT_EQ((ImageLayout{65535, 65535, 3, 1, 2}).RowBytes(), int64_t{65535} * 8);
    // About 2^62 pixels at 10 bytes each go beyond a signed 64-bit count.
    EXPECT_FALSE((ImageLayout{INT32_MAX, INT32_MAX, 4, 1, 2}).IsValid());
    EXPECT_FALSE((ImageLayout{0, 10, 3, 0, 1}).IsValid());
    EXPECT_FALSE((ImageLayout{10, 10, 2, 0, 1}).IsValid());
}

}  // namespace

namespace {

// A resolution beyond what the filter record's 16.16 numbers hold is
// capped there, and kept as it was in the file.
TEST(ImageFileResolution, HugeResolutionsDoNotOverflowTheFilterRecord)
{
    TemporaryFolder folder;
    const std::string path = folder / "dense.psd";
    ImageProperties properties;
    properties.format = ImageFormat::kPsd;
    // In 16.16 form this would be 60,000 x 65,536 = 3,932,160,000, above the 2,147,483,647 that a
    // signed 32-bit field holds.
    properties.hResolution = properties.vResolution = 60000;
    ImageBuffer source = TestImage(4, 4, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(path, source, properties).ok());
    PSEmulator host;
    HostDocumentFile file;
    ASSERT_TRUE(file.Load(path, host).ok());
    EXPECT_EQ(host.Record().imageHRes, 2147483647);
    ASSERT_TRUE(file.Save(path, host).ok());
    ImageBuffer read;
    ImageProperties after;
    ASSERT_TRUE(ImageFile::Load(path, read, after).ok());
    // Had the save taken the resolution from the capped record, about 32,768 would come back here.
    EXPECT_DOUBLE_EQ(after.hResolution, 60000);
}

}  // namespace
