// Files that change, or are no files at all, under the host's image
// files: a file shortened or rewritten while it loads is refused with a
// message (no bus error), a file replaced or removed before the save's
// rename is kept as the user left it, pipes, devices and folders are told
// by their kind without blocking, a forged size is refused before memory
// is taken, and a JPEG cut short says so.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HostDocumentPixels.h"
#include "HostDocumentSet.h"
#include "ImageIO/ImageFile.h"
#include "ProcessImage.h"
#include "ZarvelAtomicFile.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// Hands back the path it was given, so that a call can stand inside another, as in
// ReadBytes(SaveImage(...)). A failed save is recorded with EXPECT because ASSERT cannot be used
// in a function that returns a value, so the caller goes on with the path even then.
std::string SaveImage(const std::string& path, const ImageBuffer& image, ImageFormat format, int tiffCompression = 1)
{
    ImageProperties properties;
    properties.format = format;
    properties.tiffCompression = tiffCompression;
    // Save works on a copy built from the layout and bytes, so the caller's const image is never
    // handed to it.
    ImageBuffer source(image.Layout(), image.Bytes());
    const ImageStatus saved = ImageFile::Save(path, source, properties);
    EXPECT_TRUE(saved.ok()) << saved.message();
    return path;
}

// An image buffer that does something to the file it is read from when
// the reader reaches a row.
class ActingTarget final : public ImageRowTarget {
public:
    ActingTarget(int32_t row, std::function<void()> act) : m_row(row), m_act(std::move(act)) {}
    ImageStatus Begin(const ImageLayout& layout, const ImageProperties& properties, int64_t readerBytes) override
    {
        return m_image.Begin(layout, properties, readerBytes);
    }
    // The action runs before the row's memory is handed out, so the file changes in the middle of
    // a load, after Begin has accepted the layout. It runs again if the same row is asked for
    // twice.
    uint8_t* Row(int32_t y) override
    {
        if (y == m_row)
            m_act();
        return m_image.Row(y);
    }
    void RowDone(int32_t y) override { m_image.RowDone(y); }

private:
    int32_t m_row;
    std::function<void()> m_act;
    ImageBuffer m_image;
};

// Each case puts the good file back, loads it through an ActingTarget and changes it when row 100
// is asked for. A row takes 1024 x 3 = 3,072 bytes, so most of the 3,145,728 bytes of pixels still
// lie ahead at that point.
TEST(ImageFileChanges, AFileChangedWhileItLoadsIsRefusedWithAMessage)
{
    const TemporaryFolder folder;
    // Uncompressed, so that the rows are read from the file's pages as the
    // reader goes.
    const std::string path =
        SaveImage(folder / "large.tif", TestImage(1024, 1024, 3, 0, 1), ImageFormat::kTiff, /*uncompressed*/ 1);
    const std::vector<uint8_t> original = ReadBytes(path);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // Cutting the file to 4,096 bytes leaves room for little more than one row. An ASSERT inside
    // these lambdas ends only the lambda; the load goes on afterwards.
    const std::vector<Case> cases = {
        {"shortened", [&] { ASSERT_EQ(truncate(path.c_str(), 4096), 0); }},
        {"rewritten in place",
         [&] {
             // Opened without O_TRUNC, so the file keeps its length and the case differs from the
             // shortened one.
             const int fd = open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             const std::vector<uint8_t> zeros(100000, 0);
             // Byte 1,048,576 lies about 341 rows into the pixels, well after row 100, and the
             // 100,000 zeros end long before the end of the file, so its size does not give the
             // change away.
             ASSERT_EQ(pwrite(fd, zeros.data(), zeros.size(), 1 << 20), ssize_t(zeros.size()));
             // The access time is left alone and the modification time set a minute ahead, so that
             // it differs from the earlier one even on a file system with coarse time stamps.
             const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 60, 0}};
             ASSERT_EQ(futimens(fd, later), 0);
             close(fd);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the file short or partly zeroed.
        WriteBytes(path, original);
        ActingTarget target(100, c.act);
        ImageProperties properties;
        const ImageStatus loaded = ImageFile::Load(path, target, properties);
        EXPECT_FALSE(loaded.ok());
        EXPECT_NE(loaded.message().find(path + ": the file changed while it was being read"), std::string::npos)
            << loaded.message();
    }
    // A file left alone still loads.
    WriteBytes(path, original);
    ImageBuffer image;
    ImageProperties properties;
    EXPECT_TRUE(ImageFile::Load(path, image, properties).ok());
}

// What the test does to the photo at the last moment of a save, before
// the finished file is renamed over it.
std::function<void()> gBeforeRename;

// Every test here starts with a valid photo on disk, its bytes in originalBytes, and the bytes of
// a different valid PNG in usersBytes to play the file a user puts in its place. The writer's hook
// calls whatever gBeforeRename holds at that moment, so a test chooses its action by assigning
// that variable before it saves.
class GuardedSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        SaveImage(photo, TestImage(64, 48, 3, 0, 1), ImageFormat::kPng);
        originalBytes = ReadBytes(photo);
        // This file is made only for its bytes and removed again, so that the photo alone is in
        // the folder when a test starts. Its 32 x 32 pixels cannot be mistaken for the photo's 64
        // x 48.
        SaveImage(folder / "other.png", TestImage(32, 32, 3, 0, 1), ImageFormat::kPng);
        usersBytes = ReadBytes(folder / "other.png");
        fs::remove(folder / "other.png");
        // An empty std::function throws when called, and the hook calls this one without a check,
        // so it always holds at least an action that does nothing.
        gBeforeRename = [] {};
        ZarvelAtomicFile::Writer::SetBeforeRenameHook([] { gBeforeRename(); });
    }
    void TearDown() override
    {
        // The hook is static and outlives the fixture. Left in place, it would act on later saves
        // in the same process.
        ZarvelAtomicFile::Writer::SetBeforeRenameHook(nullptr);
        // Drops the test's lambda, whose captures refer to a fixture about to be destroyed.
        gBeforeRename = [] {};
    }

    // The photo loaded and saved in place by the host, without plug-ins.
    ProcessImageResult SaveInPlace(const std::string& input)
    {
        ProcessImageRequest request;
        // No output path is given, so the result is meant for the input's own place.
        request.imagePath = input;
        return ProcessImage(request);
    }

    // Must stay declared before photo, whose initializer uses it: members are initialized in the
    // order of their declaration.
    TemporaryFolder folder;
    const std::string photo = folder / "photo.png";
    std::vector<uint8_t> originalBytes;
    std::vector<uint8_t> usersBytes;
};

TEST_F(GuardedSave, AFileChangedBeforeTheRenameIsKeptAndTheResultWrittenBesideIt)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool kept; // the user's file is there after the run
    };
    const std::vector<Case> cases = {
        {"replaced by another file",
         [&] {
             // The new file is written under another name and renamed over the photo, so the path
             // then leads to a different file; the next case changes the contents under the same
             // name instead.
             WriteBytes(folder / "new.png", usersBytes);
             fs::rename(folder / "new.png", photo);
         },
         true},
        {"rewritten in place", [&] { WriteBytes(photo, usersBytes); }, true},
        {"removed", [&] { fs::remove(photo); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the user's bytes here, or no file at all.
        WriteBytes(photo, originalBytes);
        gBeforeRename = c.change;
        const ProcessImageResult result = SaveInPlace(photo);
        // A changed photo is no failure of the run: the status stays 0 and the note tells the user
        // where the result went.
        ASSERT_EQ(result.status, 0) << result.message;
        EXPECT_EQ(result.writtenPath, folder / "photo-kalvane.png");
        EXPECT_NE(result.note.find(photo + " changed while it was being corrected"), std::string::npos) << result.note;
        EXPECT_NE(result.note.find(folder / "photo-kalvane.png"), std::string::npos) << result.note;
        if (c.kept)
            EXPECT_EQ(ReadBytes(photo), usersBytes) << "the user's file is kept";
        else
            EXPECT_FALSE(fs::exists(photo)) << "a removed file does not come back";
        ImageBuffer written;
        ImageProperties properties;
        ASSERT_TRUE(ImageFile::Load(folder / "photo-kalvane.png", written, properties).ok());
        // The result holds the pixels that were loaded, not those of the file that took the
        // photo's place.
        EXPECT_EQ(written.Bytes(), TestImage(64, 48, 3, 0, 1).Bytes());
        // A leftover would take this name in the next case, and the result could then land under
        // another one.
        fs::remove(folder / "photo-kalvane.png");
    }

    // Untouched, the photo is replaced where it is.
    WriteBytes(photo, originalBytes);
    // Otherwise the last case's action would remove the photo again.
    gBeforeRename = [] {};
    const ProcessImageResult result = SaveInPlace(photo);
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(result.writtenPath, photo);
    EXPECT_TRUE(result.note.empty()) << result.note;
    EXPECT_FALSE(fs::exists(folder / "photo-kalvane.png"));
}

TEST_F(GuardedSave, ANewNameTakenMeanwhileIsLeftToItsOwner)
{
    // The chosen output name is free when the run starts and is taken only just before the rename,
    // so a check made at the start would miss it.
    gBeforeRename = [&] { WriteBytes(folder / "photo-kalvane.png", usersBytes); };
    ProcessImageRequest request;
    request.imagePath = photo;
    request.outputPath = folder / "photo-kalvane.png";
    request.outputIsNew = true;
    const ProcessImageResult result = ProcessImage(request);
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(ReadBytes(folder / "photo-kalvane.png"), usersBytes);
    // The name that was taken gets a number, and the status is still 0.
    EXPECT_EQ(result.writtenPath, folder / "photo-kalvane-2.png");
    EXPECT_TRUE(fs::exists(folder / "photo-kalvane-2.png"));
    EXPECT_EQ(ReadBytes(photo), originalBytes);
}

TEST_F(GuardedSave, ALinkStaysALinkAndTheFileItNamesIsReplaced)
{
    fs::create_directory(folder / "links");
    fs::create_symlink(photo, folder / "links/photo.png");
    // A rename puts a new file, with a new inode, under the name, while writing into the old file
    // would keep its inode. Comparing inodes therefore tells a replacement from a rewrite.
    const ZarvelAtomicFile::FileIdentity before = ZarvelAtomicFile::IdentityOf(photo);
    const ProcessImageResult result = SaveInPlace(folder / "links/photo.png");
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_TRUE(fs::is_symlink(folder / "links/photo.png"));
    EXPECT_EQ(fs::read_symlink(folder / "links/photo.png"), photo);
    EXPECT_NE(ZarvelAtomicFile::IdentityOf(photo).inode, before.inode) << "the file the link names was replaced";
    EXPECT_EQ(fs::directory_iterator(folder / "links")->path().filename(), "photo.png");
}

TEST_F(GuardedSave, AReadOnlyFileIsNotReplaced)
{
    // A rename needs write permission on the folder, not on the file, so the system itself would
    // let this photo be replaced; the refusal has to come from the program.
    ASSERT_EQ(chmod(photo.c_str(), 0444), 0);
    const ProcessImageResult result = SaveInPlace(photo);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.message.find(photo + ": the file is read-only, so it is not replaced"), std::string::npos)
        << result.message;
    EXPECT_EQ(ReadBytes(photo), originalBytes);
    struct stat about {};
    ASSERT_EQ(stat(photo.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 07777, 0444u);
}

TEST(ImageFileKinds, PipesDevicesAndFoldersAreToldByTheirKindWithoutBlocking)
{
    const TemporaryFolder folder;
    // Nothing opens the pipe for writing, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    // The folder has a photo's extension, so its name alone would pass it off as an image.
    fs::create_directory(folder / "album.jpg");
    struct Case {
        std::string path;
        const char* kind;
    };
    for (const Case& c : {Case{folder / "pipe", "a named pipe (FIFO)"}, Case{"/dev/zero", "a device"},
                          Case{folder / "album.jpg", "a folder"}}) {
        SCOPED_TRACE(c.path);
        ImageBuffer image;
        ImageProperties properties;
        const ImageStatus loaded = ImageFile::Load(c.path, image, properties);
        EXPECT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.message(), c.path + ": is " + c.kind + ", not an image file; give the path of a photo");
    }
    ImageBuffer source = TestImage(8, 8, 3, 0, 1);
    ImageProperties png;
    png.format = ImageFormat::kPng;
    const ImageStatus saved = ImageFile::Save("/dev/null", source, png);
    EXPECT_EQ(saved.message(), "/dev/null: is a device, which an image cannot be written to");
}

// The CRC a PNG chunk ends with (bit by bit: a test's few bytes).
uint32_t ChunkCrc(const uint8_t* bytes, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        // The term 0u - (crc & 1u) is all ones when the lowest bit is set and 0 otherwise, so the
        // constant is xored in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG of a few bytes whose header declares width x height RGB pixels.
std::vector<uint8_t> ForgedPng(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Appends one chunk: length, type, data and CRC, with both numbers highest byte first. The 13
    // bytes of the header chunk give the length 00 00 00 0D.
    const auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(data.size() >> shift));
        // Taken after the length is written, because the CRC covers the type and the data but not
        // the length.
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const uint32_t crc = ChunkCrc(png.data() + start, png.size() - start);
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(crc >> shift));
    };
    std::vector<uint8_t> header;
    // A width of 100000 is 0x186A0 and becomes 00 01 86 A0.
    for (const uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(uint8_t(side >> shift));
    // Eight bits a sample, colour type 2 (RGB), then the standard compression and filter methods
    // and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return png;
}

// The batch's host opens sources and the watermark through its document
// set: the forged size is refused before any of it is taken. The check
// runs in a child held to 8 GB of address space, which the declared
// image's 9 GB could not be taken in either way.
TEST(ImageFileMemory, AForgedSizeIsRefusedBeforeTheBatchHostTakesIt)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves far more address space than the child's limit";
#endif
    const TemporaryFolder folder;
    // 100000 x 32768 x 3 is 9,830,400,000 bytes, more than the child's 8,589,934,592, declared by
    // a file of 65 bytes.
    const std::vector<uint8_t> png = ForgedPng(100000, 32768);
    ASSERT_LE(png.size(), 80u);
    WriteBytes(folder / "forged.png", png);
    int messages[2];
    ASSERT_EQ(pipe(messages), 0);
    // The address space limit cannot be allowed to bind the test process, so the check runs in a
    // child, which sends its message back through the pipe.
    const pid_t child = fork();
    if (child == 0) {
        close(messages[0]);
        const rlimit space{8ull << 30, 8ull << 30};
        setrlimit(RLIMIT_AS, &space);
        HostDocumentSet documents;
        const SPErr opened = documents.Open(folder / "forged.png");
        const std::string message = documents.ErrorMessage();
        static_cast<void>(write(messages[1], message.data(), message.size()));
        // _exit skips the exit handlers and output buffers the child inherited from the test
        // program. Code 0 means refused, 1 opened; a child killed by a signal fails the WIFEXITED
        // check below.
        _exit(opened == 0 ? 1 : 0);
    }
    // While the parent holds a write end too, read never reports the end and the loop below would
    // not finish.
    close(messages[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(messages[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, size_t(n));
    close(messages[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the forged image was opened";
    EXPECT_NE(message.find("the image of 100000 x 32768 pixels needs"), std::string::npos) << message;
    EXPECT_NE(message.find("MB of memory is available"), std::string::npos) << message;
}

TEST(ImageFileJpeg, AJpegCutShortSaysItsDataEndsEarly)
{
    const TemporaryFolder folder;
    const std::vector<uint8_t> whole =
        ReadBytes(SaveImage(folder / "photo.jpg", TestImage(256, 256, 3, 0, 1), ImageFormat::kJpeg));
    // Two bytes keep only the marker that starts every JPEG, and one byte only half of it; even so
    // the message must be the same as for a file cut in its pixel data.
    for (const size_t kept : {whole.size() / 2, size_t(400), size_t(2), size_t(1)}) {
        SCOPED_TRACE(kept);
        WriteBytes(folder / "cut.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + long(kept)));
        ImageBuffer image;
        ImageProperties properties;
        const ImageStatus loaded = ImageFile::Load(folder / "cut.jpg", image, properties);
        EXPECT_EQ(loaded.message(), folder / "cut.jpg" + ": a damaged JPEG (its data ends early)");
    }
}

} // namespace
