// The batch engine against the emulated host of several documents, on
// real files made in a temporary folder.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BasicSuite.h"
#include "BatchProcess.h"
#include "BatchProgress.h"
#include "BatchTestFiles.h"
#include "HostActionSuites.h"
#include "HostDocumentActions.h"
#include "HostDocumentSet.h"
#include "KVPresetLibrary.h"
#include "PSPlugin.h"
#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"
#include "ZarvelParallel.h"
#include "support/KalvaneRuns.h"

namespace {

namespace fs = std::filesystem;

// Runs the batch engine on small generated images in a temporary folder, with an emulated host
// opening, changing and saving them. A test writes its sources, adjusts the fixture's settings and
// calls Run(), which applies them once and copies the outcome out of the log; the test then reads
// the written files back. The progress object replaces the user: it answers from preset values and
// records what it was asked. Settings, progress and host live as long as the test, so a second
// Run() meets the files, answers and open documents that the first one left.
class AnsweringProgress final : public BatchProgress {
public:
    bool SetSubProgress(int) override { return true; }
    // The run goes on while fewer than stopAt files are done. With stopAt 1 the call for 0 goes on
    // and the call for 1 cancels, before the second file.
    bool SetProgress(int done) override { return done < stopAt; }
    void SetDocumentName(const char* name) override { names.emplace_back(name); }
    int DoNamingConflictDialog(const char* path) override
    {
        conflicts.emplace_back(path);
        return answer;
    }
    void DoSummaryDialog(const BatchLog&) override { ++summaries; }

    int stopAt = 1 << 30;
    // Aborting by default makes a naming conflict that a test did not plan for show up as a failed
    // run rather than a silent overwrite.
    int answer = kAbort;
    int summaries = 0;
    std::vector<std::string> names;
    std::vector<std::string> conflicts;
};

// Makes an image whose neighbouring samples differ, so that shifted, swapped or skipped samples
// show in a comparison. It is the same on every call, which lets a test build it again in place of
// keeping a copy.
HostImage Gradient(int32_t mode, int32_t width, int32_t height)
{
    HostImage image;
    image.mode = mode;
    image.width = width;
    image.height = height;
    const size_t samples = size_t(width) * height * image.Planes();
    for (size_t i = 0; i < samples; ++i) {
        // The values run 0, 37, 74 and so on, and wrap at 251: sample 7 is 259 % 251 = 8.
        const uint32_t v = uint32_t((i * 37) % 251);
        // Multiplying by 257 spreads 8 bits over 16, and adding i % 7 gives most samples a value
        // that 8 bits cannot hold: sample 1 is 37 * 257 + 1 = 9510. The largest possible sum, 250
        // * 257 + 6 = 64256, still fits.
        if (image.SampleBytes() == 2)
            image.pixels16.push_back(uint16_t(v * 257 + (i % 7)));
        else
            image.pixels8.push_back(uint8_t(v));
    }
    return image;
}

class BatchProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test name keep tests that run at the same time out of each
        // other's folders. Whatever an earlier process with the same number left is removed first.
        root = fs::temp_directory_path() / ("batch-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        source = root / "in";
        destination = root / "out";
        fs::create_directories(source);
        fs::create_directories(destination);
        // The state folder is moved under the test's root, so that what is written there goes when
        // TearDown removes the root.
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        // The suites must be in place before a run can send the host any event; TearDown takes
        // them away again.
        HostActionSuites::SetBasicSuite(BasicSuite::Procs());
        settings.sourceFolder = source;
        settings.destinationFolder = destination;
        settings.fileType = BatchSettings::kFileTIFF;
        NameAfterSource("");
    }
    // The output name: the source's base name followed by a text.
    void NameAfterSource(const std::string& suffix)
    {
        // The settings may already hold naming elements, so they are removed from the front until
        // none is left. With "_small" the source a.jpg then gives a_small, and the file type adds
        // the extension.
        while (settings.CountBatchNamings() > 0)
            settings.DeleteBatchNamingAt(0);
        settings.InsertBatchNamingAt(0)->SetType(BatchSettings::BatchNaming::kBaseName);
        if (!suffix.empty())
            settings.InsertBatchNamingAt(1)->SetText(suffix);
    }
    void TearDown() override
    {
        HostActionSuites::SetBasicSuite(nullptr);
        fs::remove_all(root);
    }
    // Runs the settings; the log's results.
    std::vector<BatchResult> Run(int32_t* status = nullptr)
    {
        // The engine and its log last only for this call, so what a test looks at later is copied
        // out below. The progress object is shared between runs, and its recorded conflicts add up
        // until a test clears them.
        BatchProcess run(settings, progress, nullptr);
        result = run.Apply();
        if (status)
            *status = run.Log().status;
        logPath = run.Log().Path();
        reason = run.Log().reason;
        return run.Log().Results();
    }

    fs::path root;
    fs::path source;
    fs::path destination;
    // Stays the same host from run to run. A count of 0 after a folder run shows that the run
    // closed every document it opened, the watermark's included.
    HostDocumentSet host;
    BatchSettings settings;
    AnsweringProgress progress;
    std::string logPath;
    int32_t result = 12345; // what the last run's Apply answered
    std::string reason;     // the last run's log reason
    // Reads the page of the latest run, since each Run() replaces logPath.
    std::string LogPage() const
    {
        std::ifstream log(logPath);
        return std::string((std::istreambuf_iterator<char>(log)), {});
    }
};

// The emulated host, except that a save answers 0 and writes nothing: a
// host that claims a save it did not do.
class SaveClaimingHost final : public HostEventTarget {
public:
    // Puts itself in the real host's place for as long as it lives, and the destructor puts the
    // real host back. It must therefore be destroyed before the host it wraps.
    explicit SaveClaimingHost(HostDocumentSet& host) : m_host(host) { HostEventTarget::SetCurrent(this); }
    ~SaveClaimingHost() { HostEventTarget::SetCurrent(&m_host); }
    SPErr PlayEvent(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                    int32_t playInfo) override
    {
        // The save is counted and answered as done but not passed on. Every other event goes
        // through, so opening and closing work as usual.
        if (event == ZarvelFourCC("save")) {
            ++claimedSaves;
            return 0;
        }
        return m_host.PlayEvent(result, event, descriptor, playInfo);
    }
    SPErr Get(PIActionDescriptor* result, const ActionReferenceRecord& reference) override
    {
        // Questions about documents are answered from the real host's state, which the unmade save
        // has not changed.
        return m_host.Get(result, reference);
    }
    int claimedSaves = 0;

private:
    HostDocumentSet& m_host;
};

// The reference: one output sample as the windowed sinc of the source
// samples, normalised, written out from its formula.
double LanczosReference(const HostImage& in, double scale, int32_t ox, int32_t oy)
{
    // The window reaches three steps to each side. Zero is handled apart because the formula would
    // divide 0 by 0 there, where its limit is 1.
    const auto weight = [](double x) {
        x = std::fabs(x);
        if (x == 0)
            return 1.0;
        return x < 3 ? std::sin(M_PI * x) / (M_PI * x) * std::sin(M_PI * x / 3) / (M_PI * x / 3) : 0.0;
    };
    // Pixel centres are matched, not corners: at scale 2 output pixel 0 lies at 0.5, halfway
    // between source pixels 0 and 1.
    const double cx = (ox + 0.5) * scale - 0.5;
    const double cy = (oy + 0.5) * scale - 0.5;
    double sum = 0;
    double total = 0;
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x) {
            // Dividing the distance by the scale widens the window when shrinking, to 6 source
            // pixels on each side at scale 2. The index has no plane term, so this reference fits
            // images with one sample per pixel.
            const double w = weight((x - cx) / scale) * weight((y - cy) / scale);
            sum += w * in.pixels8[size_t(y) * in.width + x];
            total += w;
        }
    // Near an edge part of the window falls outside the image. Dividing by the weights that were
    // really used keeps a flat area flat there.
    return sum / total;
}

TEST(HostDocumentPixels, HalvingFollowsTheWindowedSincAndIsTheSameOnAnyThreadCount)
{
    HostImage in = Gradient(1, 24, 16);
    HostImage out = in;
    ASSERT_TRUE(HostDocumentPixels::Resample(out, 12, 8));
    // The larger image and the uneven factors, about 1.41 across and 1.78 down, give the
    // comparison between thread counts more rows and varied weights to disagree on.
    HostImage alone = Gradient(1, 240, 160);
    HostImage shared = alone;
    ZarvelParallel::SetMaxThreads(1);
    ASSERT_TRUE(HostDocumentPixels::Resample(alone, 170, 90));
    ZarvelParallel::SetMaxThreads(0);
    ASSERT_TRUE(HostDocumentPixels::Resample(shared, 170, 90));
    EXPECT_EQ(alone.pixels8, shared.pixels8);
    // Rounding to a whole byte accounts for the 0.5 and floating point for the rest. The points
    // are the two opposite corners, where the window is cut off, and one further in.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{11, 7}})
        EXPECT_NEAR(out.pixels8[size_t(y) * 12 + x], LanczosReference(in, 2.0, x, y), 0.5 + 1e-9) << x << "," << y;
}

TEST_F(BatchProcessTest, AnOverwriteInTheSameSecondCountsAsTheSaveItIs)
{
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    settings.fileType = BatchSettings::kFileAsSource;
    // The first run finds an empty folder and asks nothing; with the default answer a conflict
    // would have failed it.
    ASSERT_EQ(Run()[0].status, 0);
    progress.answer = BatchProgress::kOverwrite;
    // At once: the same second, whatever the clock's resolution.
    const std::vector<BatchResult> again = Run();
    // The second save writes the same picture over the first, perhaps with the same time in
    // seconds. Neither may be taken as a sign that nothing was saved.
    EXPECT_EQ(again[0].status, 0);
    EXPECT_EQ(progress.conflicts.size(), 1u);
}

TEST_F(BatchProcessTest, FolderProblemsAndUnopenableFiles)
{
    // A file given as the source folder.
    std::ofstream(root / "plain.txt") << "x";
    // A source path that exists but is no folder is told apart from one that does not exist, by a
    // status of its own.
    settings.sourceFolder = root / "plain.txt";
    int32_t status = -1;
    EXPECT_TRUE(Run(&status).empty());
    EXPECT_EQ(status, BatchLog::kSourceUnreadable);
    settings.sourceFolder = root / "missing";
    EXPECT_TRUE(Run(&status).empty());
    EXPECT_EQ(status, BatchLog::kSourceMissing);
    settings.sourceFolder = source;
    settings.destinationFolder = root / "nowhere";
    Run(&status);
    EXPECT_EQ(status, BatchLog::kDestinationMissing);
    // A destination that cannot take files (here a file, not a folder).
    settings.destinationFolder = root / "plain.txt";
    Run(&status);
    EXPECT_EQ(status, BatchLog::kDestinationUnwritable);

    // An unopenable file fails alone; the run goes on.
    settings.destinationFolder = destination;
    // The broken file sorts before the good one, so b.png succeeding shows that the run went on
    // after the failure.
    std::ofstream(source / "a.tif") << "not an image";
    WriteImage(source / "b.png", Gradient(3, 8, 8), ImageFormat::kPng);
    std::vector<BatchResult> results = Run(&status);
    EXPECT_EQ(status, BatchLog::kFinished);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status, BatchProcess::kOpenFailed);
    EXPECT_EQ(results[1].status, 0);
    // The failed open must not leave a document behind either.
    EXPECT_EQ(host.Count(), 0u);

    // Cancelled before the second file.
    progress.stopAt = 1;
    fs::remove_all(destination);
    fs::create_directories(destination);
    results = Run(&status);
    EXPECT_EQ(status, BatchLog::kCancelled);
    // The first entry is the file that was tried. The second stands for the one the cancel
    // prevented, and has no source because it was not started.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].source.empty());
}

TEST_F(BatchProcessTest, EachFileIsRenamedResizedAndSavedAsLZWTiffKeepingItsDepth)
{
    WriteImage(source / "a.jpg", Gradient(3, 40, 30), ImageFormat::kJpeg);
    WriteImage(source / "b.tif", Gradient(11, 40, 30), ImageFormat::kTiff);
    WriteImage(source / "c.png", Gradient(3, 30, 40), ImageFormat::kPng);
    settings.fileTiffLZW = 1;
    NameAfterSource("_small");
    settings.fileOptions.resizeToFit = true;
    settings.fileOptions.sizeUnit = BatchSettings::ResizeOptions::kPixels;
    // The box keeps the proportions: 40 x 30 shrinks by 0.5 to 20 x 15, and the upright 30 x 40 to
    // 15 x 20. Filling the box would give 20 x 20 for both.
    settings.fileOptions.width = 20;
    settings.fileOptions.height = 20;

    int32_t status = -1;
    const std::vector<BatchResult> results = Run(&status);

    EXPECT_EQ(status, BatchLog::kFinished);
    ASSERT_EQ(results.size(), 3u);
    for (const BatchResult& r : results)
        EXPECT_EQ(r.status, 0) << r.source;
    struct Expected {
        const char* name;
        int32_t width, height, mode;
    };
    for (const Expected& e : {Expected{"a_small.tif", 20, 15, 3}, Expected{"b_small.tif", 20, 15, 11},
                              Expected{"c_small.tif", 15, 20, 3}}) {
        ImageProperties properties;
        const HostImage out = ReadImage(destination / e.name, &properties);
        EXPECT_EQ(out.width, e.width) << e.name;
        EXPECT_EQ(out.height, e.height) << e.name;
        EXPECT_EQ(out.mode, e.mode) << e.name;
        // In a TIFF file compression 5 is LZW, and 1 is none.
        EXPECT_EQ(properties.tiffCompression, 5) << e.name;
    }
    std::ifstream log(logPath);
    const std::string html((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(html.find("b_small.tif"), std::string::npos);
    EXPECT_NE(html.find("Total 3 files. 3 processed. 3 successful."), std::string::npos);
}

TEST_F(BatchProcessTest, AnUncompressedTiffIsWrittenWhenLZWIsOff)
{
    WriteImage(source / "a.png", Gradient(3, 40, 30), ImageFormat::kPng);
    settings.fileTiffLZW = 0;
    ASSERT_EQ(Run()[0].status, 0);
    ImageProperties properties;
    ReadImage(destination / "a.tif", &properties);
    EXPECT_EQ(properties.tiffCompression, 1);
}

TEST_F(BatchProcessTest, ConversionToANamedProfileGivesWhatLittleCMSGivesDirectly)
{
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    // Builds an RGB profile with primaries unlike those of sRGB and saves it under the test's
    // root, so that the settings can name it by its path and the test does not depend on installed
    // profiles.
    cmsHPROFILE wide = cmsCreateRGBProfile(&white, &primaries, curves);
    const fs::path profilePath = root / "wide.icc";
    ASSERT_TRUE(cmsSaveProfileToFile(wide, profilePath.c_str()));
    const HostImage original = Gradient(3, 8, 8);
    WriteImage(source / "a.png", original, ImageFormat::kPng);
    settings.fileOptions.convertProfile = true;
    settings.fileOptions.profileName = profilePath;

    ASSERT_EQ(Run()[0].status, 0);

    const HostImage out = ReadImage(destination / "a.tif");
    // The source carries no profile, so the engine is expected to take it as sRGB. The direct
    // transform must use the same rendering intent and black point compensation as the engine, or
    // the exact comparison below fails.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM direct = cmsCreateTransform(srgb, TYPE_RGB_8, wide, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                              cmsFLAGS_BLACKPOINTCOMPENSATION);
    std::vector<uint8_t> expected(original.pixels8.size());
    // The count is in pixels, 8 x 8 = 64, not in bytes.
    cmsDoTransform(direct, original.pixels8.data(), expected.data(), 64);
    // PNG and TIFF both keep the samples exactly, so the bytes can be compared without a
    // tolerance.
    EXPECT_EQ(out.pixels8, expected);
    EXPECT_FALSE(out.iccProfile.empty());
    // Rules out a conversion that does nothing, on the engine's side and in the direct transform
    // alike.
    EXPECT_NE(out.pixels8, original.pixels8);
    cmsDeleteTransform(direct);
    cmsCloseProfile(srgb);
    cmsCloseProfile(wide);
    // One curve serves all three channels, so it is freed once.
    cmsFreeToneCurve(gamma);

    // A profile nobody has: the file fails with its conversion result.
    settings.fileOptions.profileName = "No Such Profile";
    // The first run's file has to go, or the check that the failed conversion wrote nothing would
    // find it.
    fs::remove(destination / "a.tif");
    EXPECT_EQ(Run()[0].status, BatchProcess::kConvertFailed);
    EXPECT_FALSE(fs::exists(destination / "a.tif"));
}

TEST_F(BatchProcessTest, JpegOutputIsEightBitsAndItsQualityGovernsItsSize)
{
    WriteImage(source / "deep.tif", Gradient(11, 64, 64), ImageFormat::kTiff);
    settings.fileType = BatchSettings::kFileJPEG;
    uintmax_t sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        settings.fileJpegQuality = i == 0 ? 1 : 12;
        // Each quality gets its own folder, since both runs write deep.jpg and the second would
        // otherwise meet the first one's file.
        settings.destinationFolder = destination / std::to_string(i);
        fs::create_directories(settings.destinationFolder);
        ASSERT_EQ(Run()[0].status, 0);
        const fs::path out = destination / std::to_string(i) / "deep.jpg";
        // The 16-bit source comes back in the 8-bit mode.
        EXPECT_EQ(ReadImage(out).mode, 3);
        sizes[i] = fs::file_size(out);
    }
    EXPECT_LT(sizes[0], sizes[1]);
}

TEST_F(BatchProcessTest, TheAdditionalJpegIsResizedFromTheOriginalSize)
{
    WriteImage(source / "a.png", Gradient(3, 40, 20), ImageFormat::kPng);
    settings.fileType = BatchSettings::kFileAsSource;
    settings.fileOptions.resizeToFit = true;
    settings.fileOptions.percent = 50;
    settings.jpegSaveAdditional = true;
    settings.jpegOptions.resizeToFit = true;
    settings.jpegOptions.percent = 50;
    const std::vector<BatchResult> results = Run();
    ASSERT_EQ(results[0].status, 0);
    EXPECT_EQ(results[0].jpeg, (destination / "JPEG" / "a.jpg").string());
    const HostImage file = ReadImage(destination / "a.png");
    const HostImage jpeg = ReadImage(destination / "JPEG" / "a.jpg");
    EXPECT_EQ(std::pair(file.width, file.height), std::pair(20, 10));
    // Half of the original 40 x 20 is 20 x 10. Had the JPEG been made from the already halved
    // file, it would be 10 x 5.
    EXPECT_EQ(std::pair(jpeg.width, jpeg.height), std::pair(20, 10));
}

TEST_F(BatchProcessTest, TheWatermarkLandsAtTheComputedOffset)
{
    HostImage background = Gradient(3, 40, 30);
    HostImage mark;
    mark.mode = 3;
    mark.width = 10;
    mark.height = 6;
    // The mark is plain red: all samples start at 0 and the first of each three is set to 255.
    mark.pixels8.assign(10 * 6 * 3, 0);
    for (size_t i = 0; i < mark.pixels8.size(); i += 3)
        mark.pixels8[i] = 255;
    WriteImage(source / "a.png", background, ImageFormat::kPng);
    WriteImage(root / "mark.png", mark, ImageFormat::kPng);
    settings.fileType = BatchSettings::kFileAsSource;
    settings.watermarkEnabled = true;
    settings.watermarkFile = root / "mark.png";
    struct Case {
        int32_t position, left, top;
    };
    // In the settings position 4 is bottom right, at 40 - 10 = 30 and 30 - 6 = 24. Position 2 is
    // the centre, at 30 / 2 = 15 and 24 / 2 = 12, and 0 is the top left corner.
    for (const Case c : {Case{4, 30, 24}, Case{0, 0, 0}, Case{2, 15, 12}}) {
        settings.watermarkPosition = c.position;
        // Without this the second position would meet the first one's file, and the default answer
        // would abort the run.
        fs::remove(destination / "a.png");
        ASSERT_EQ(Run()[0].status, 0) << c.position;
        const HostImage out = ReadImage(destination / "a.png");
        ASSERT_EQ(out.pixels8.size(), background.pixels8.size());
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                // The right and bottom edges are exclusive, so exactly 10 x 6 pixels are red and
                // the rest must equal the background, which PNG keeps exactly.
                const bool inside = x >= c.left && x < c.left + 10 && y >= c.top && y < c.top + 6;
                const size_t at = (size_t(y) * 40 + x) * 3;
                const uint8_t expected[3] = {inside ? uint8_t(255) : background.pixels8[at],
                                             inside ? uint8_t(0) : background.pixels8[at + 1],
                                             inside ? uint8_t(0) : background.pixels8[at + 2]};
                ASSERT_TRUE(std::equal(expected, expected + 3, &out.pixels8[at]))
                    << "position " << c.position << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(host.Count(), 0u);
}

TEST_F(BatchProcessTest, NamingConflictsAreRenamedOrAbortedAsAnswered)
{
    WriteImage(source / "a.tif", Gradient(3, 8, 8), ImageFormat::kTiff);
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    // Both sources would be called a.jpg, so the conflict arises within a single run.
    settings.fileType = BatchSettings::kFileJPEG;
    progress.answer = BatchProgress::kRename;
    std::vector<BatchResult> results = Run();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[1].status, 0);
    EXPECT_TRUE(fs::exists(destination / "a.jpg"));
    EXPECT_TRUE(fs::exists(destination / "a.1.jpg"));

    progress.answer = BatchProgress::kAbort;
    int32_t status = -1;
    results = Run(&status);
    // The first file already conflicts with a.jpg from the run before. The abort ends the run
    // there, so the second source gets no entry at all.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, BatchProcess::kError);
    EXPECT_FALSE(fs::exists(destination / "a.2.jpg"));
}

TEST_F(BatchProcessTest, ARenameKeepsCountingPastTheNineHundredAndNinetyNinth)
{
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    settings.fileType = BatchSettings::kFileAsSource;
    std::ofstream(destination / "a.png") << "taken";
    // With a.png and a.1.png to a.999.png in place, the first free name is a.1000.png. The files
    // hold only a word, because it is their existence that counts.
    for (int n = 1; n <= 999; ++n)
        std::ofstream(destination / ("a." + std::to_string(n) + ".png")) << "taken";
    progress.answer = BatchProgress::kRename;
    const std::vector<BatchResult> results = Run();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[0].destination, (destination / "a.1000.png").string());
    EXPECT_EQ(ReadImage(destination / "a.1000.png").width, 8);
    std::ifstream first(destination / "a.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "taken");
}

TEST_F(BatchProcessTest, NamesFromTheSettingsMustStayInTheDestinationFolder)
{
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    for (const char* text : {"/../escape", ".hidden"}) {
        while (settings.CountBatchNamings() > 0)
            settings.DeleteBatchNamingAt(0);
        // The text is the whole name here. With the extension the first one would lead out of the
        // destination to escape.tif in the test's root, which is checked after the loop.
        settings.InsertBatchNamingAt(0)->SetText(text);
        // Refused before the first file is opened, the name in the reason.
        int32_t status = -1;
        EXPECT_TRUE(Run(&status).empty()) << text;
        EXPECT_EQ(status, BatchLog::kOtherError);
        EXPECT_NE(reason.find(std::string("\"") + text + ".tif\""), std::string::npos) << reason;
        EXPECT_EQ(host.Count(), 0u);
    }
    EXPECT_FALSE(fs::exists(root / "escape.tif"));
}

TEST_F(BatchProcessTest, EachOutputTypeIsWrittenInItsKind)
{
    WriteImage(source / "a.png", Gradient(3, 12, 10), ImageFormat::kPng);
    struct Case {
        int32_t fileType;
        const char* name;
        ImageFormat format;
    };
    // The four names differ, so the runs can share one folder without a conflict.
    for (const Case& c : {Case{BatchSettings::kFileAsSource, "a.png", ImageFormat::kPng},
                          Case{BatchSettings::kFilePSD, "a.psd", ImageFormat::kPsd},
                          Case{BatchSettings::kFileTIFF, "a.tif", ImageFormat::kTiff},
                          Case{BatchSettings::kFileJPEG, "a.jpg", ImageFormat::kJpeg}}) {
        settings.fileType = c.fileType;
        ASSERT_EQ(Run()[0].status, 0) << c.name;
        ImageProperties properties;
        const HostImage out = ReadImage(destination / c.name, &properties);
        EXPECT_EQ(properties.format, c.format) << c.name;
        EXPECT_EQ(std::pair(out.width, out.height), std::pair(12, 10)) << c.name;
    }
}

TEST_F(BatchProcessTest, WithAStackAGreyFileIsRefusedAndAFailedStackIsNoSuccess)
{
    HostImage grey = Gradient(1, 8, 8);
    WriteImage(source / "a.png", grey, ImageFormat::kPng);
    WriteImage(source / "b.png", Gradient(3, 8, 8), ImageFormat::kPng);
    settings.stackType = 1;
    settings.stackPresetName = "Warm";
    // The preset is there; no filter is loaded to apply it.
    const ScopedTestHome home;
    std::string presets;
    // The preset has to be in place, or the whole run would be refused before its first file and
    // there would be no results to look at.
    ASSERT_EQ(GetStackPresetFolderPath(presets), 0);
    fs::copy_file(SamplePresetFile(), fs::path(presets) / "Warm.kvpe");
    int32_t status = -1;
    const std::vector<BatchResult> results = Run(&status);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status, BatchProcess::kUnsupportedMode);
    // No filter is loaded here: the host refuses the stack's event.
    EXPECT_EQ(results[1].status, BatchProcess::kEffectsFailed);
    // Finished means that the run reached its last file, not that any file succeeded.
    EXPECT_EQ(status, BatchLog::kFinished);
    EXPECT_TRUE(fs::is_empty(destination));
    EXPECT_EQ(host.Count(), 0u);
}

TEST_F(BatchProcessTest, AnOpenDocumentsRunLeavesTheWatermarkDocumentAlone)
{
    WriteImage(source / "a.png", Gradient(3, 20, 10), ImageFormat::kPng);
    HostImage mark = Gradient(3, 4, 2);
    WriteImage(root / "mark.png", mark, ImageFormat::kPng);
    // The filter answers the run's question about a type layer.
    PSPlugin filter(KV_PLUGINS_DIR "/KalvaneFilterStub.plugin");
    ASSERT_EQ(host.Open(source / "a.png"), 0);
    // The order matters: the first document opened is the one addressed as 1 below, and the second
    // is left active, as the run has to leave it again.
    ASSERT_EQ(host.Open(root / "mark.png"), 0);  // the watermark, open and active
    settings.sourceType = BatchSettings::kSourceOpenDocuments;
    settings.watermarkEnabled = true;
    settings.watermarkFile = root / "mark.png";
    settings.watermarkPosition = 1;

    const std::vector<BatchResult> results = Run();

    // The watermark's document is open too but must not be treated as a source, so there is one
    // result. It carries the document's name, not a path.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].source, "a.png");
    EXPECT_EQ(results[0].status, 0);
    // Not opened by the run: still open, and active again at the end.
    EXPECT_EQ(host.Count(), 2u);
    EXPECT_EQ(host.Active()->name, "mark.png");
    // The document got the watermark at the top right, as a layer.
    ASSERT_EQ(SetCurrentDocumentID(1), 0);
    ASSERT_TRUE(host.Active()->layer.has_value());
    // The mark is 4 wide on a document 20 wide, so at the top right it starts at 16.
    EXPECT_EQ(host.Active()->layerLeft, 16);
    EXPECT_EQ(host.Active()->layerTop, 0);
    EXPECT_EQ(host.Active()->layerName, BatchProcess::kWatermarkLayerName);
}

TEST_F(BatchProcessTest, AnEmptyFolderIsARunOfNoFiles)
{
    int32_t status = -1;
    EXPECT_TRUE(Run(&status).empty());
    EXPECT_EQ(status, BatchLog::kFinished);
    // The summary is shown even when there was nothing to do.
    EXPECT_EQ(progress.summaries, 1);
    std::ifstream log(logPath);
    const std::string html((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(html.find("Total 0 files. 0 processed. 0 successful."), std::string::npos) << html;
    EXPECT_EQ(html.find("<table"), std::string::npos);
}

TEST_F(BatchProcessTest, AReadOnlyDestinationFolderIsStatusFiveAndNothingIsOpened)
{
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    // Read-only by its mode (the run goes by the folder's permissions, so
    // this holds for a privileged user too), or a file in the folder's place.
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"mode 0500", [&] { fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_exec); }},
        {"a file in its place",
         [&] {
             // The case before left the folder read-only but empty, so it can still be removed and
             // replaced.
             fs::remove_all(destination);
             std::ofstream(destination) << "x";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        int32_t status = -1;
        const std::vector<BatchResult> results = Run(&status);
        EXPECT_EQ(status, BatchLog::kDestinationUnwritable);
        // A refusal of the whole run is answered with -1, and the reason names the folder.
        EXPECT_EQ(result, -1);
        EXPECT_EQ(reason, destination.string());
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(host.Count(), 0u);
        EXPECT_NE(LogPage().find("<b>Could not write to the destination folder.</b>"), std::string::npos);
    }
}

TEST_F(BatchProcessTest, ASaveTheHostClaimsButDidNotMakeIsAFailedSave)
{
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    WriteImage(source / "b.png", Gradient(3, 8, 8), ImageFormat::kPng);
    // b's destination is there already: an overwrite that leaves it as it
    // was is no save either.
    WriteImage(destination / "b.tif", Gradient(3, 4, 4), ImageFormat::kTiff);
    progress.answer = BatchProgress::kOverwrite;
    const SaveClaimingHost claiming(host);
    int32_t status = -1;
    const std::vector<BatchResult> results = Run(&status);
    // Both files got as far as the save, so the failures below come from checking what is on disk:
    // a.tif is missing, and b.tif is still the old file.
    EXPECT_EQ(claiming.claimedSaves, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status, BatchProcess::kSaveFailed);
    EXPECT_EQ(results[1].status, BatchProcess::kSaveFailed);
    EXPECT_EQ(status, BatchLog::kFinished);
    // Files that fail do not make the run itself fail.
    EXPECT_EQ(result, 0);
    EXPECT_NE(LogPage().find("Total 2 files. 2 processed. 0 successful."), std::string::npos) << LogPage();
}

TEST_F(BatchProcessTest, FilesAreTakenInNameOrderAndTheLogNamesThemAsTheyAre)
{
    // Folder settings as a user may type them: "//" inside, "/" at the end.
    settings.sourceFolder = source.string() + "//";
    settings.destinationFolder = root.string() + "//out/";
    settings.sourceIncludeSubfolders = true;
    settings.destinationMatchSubfolders = true;
    settings.jpegSaveAdditional = true;
    NameAfterSource("");
    // Made out of name order.
    const std::vector<std::string> made{"IMG_10.png", "été 2.png",           "Canon & co.png",
                                        "IMG_9.png",  "sub dir/<b> 'x'.png", "alpha.png"};
    for (const std::string& name : made) {
        fs::create_directories((source / name).parent_path());
        WriteImage(source / name, Gradient(3, 6, 4), ImageFormat::kPng);
    }
    int32_t status = -1;
    const std::vector<BatchResult> results = Run(&status);
    EXPECT_EQ(status, BatchLog::kFinished);
    EXPECT_EQ(result, 0);
    // The expected order is a reader's, not that of the bytes: case does not count, é sorts with
    // e, and 9 comes before 10.
    const std::vector<std::string> order{"alpha.png", "Canon & co.png", "été 2.png",
                                         "IMG_9.png", "IMG_10.png",     "sub dir/<b> 'x'.png"};
    ASSERT_EQ(results.size(), order.size());
    const std::string page = LogPage();
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(results[i].status, 0);
        EXPECT_EQ(results[i].source, (source / order[i]).string());
        // Only the last extension is cut off, which keeps the subfolder in the name; the TIFF and
        // the JPEG must both appear below a folder of that name.
        const std::string stem = order[i].substr(0, order[i].rfind('.'));
        EXPECT_EQ(results[i].destination, (destination / (stem + ".tif")).string());
        EXPECT_TRUE(fs::exists(destination / (stem + ".tif")));
        // Each row: the result, then the names below the folders, whole.
        const std::string row = "<tr><td>&nbsp;OK&nbsp;</td><td>&nbsp;" + HtmlEncode(order[i]) +
                                "&nbsp;</td><td>&nbsp;" + HtmlEncode(stem + ".tif") + "&nbsp;</td><td>&nbsp;" +
                                HtmlEncode("JPEG/" + stem + ".jpg") + "&nbsp;</td></tr>";
        EXPECT_NE(page.find(row), std::string::npos) << page;
    }
    EXPECT_NE(page.find("Source = " + HtmlEncode(source.string()) + ", including subfolders."), std::string::npos)
        << page;
    EXPECT_NE(page.find("Preset = None."), std::string::npos) << page;
}

TEST_F(BatchProcessTest, AStackPresetOrOutputNameThatCannotWorkIsRefusedBeforeTheFirstFile)
{
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    const ScopedTestHome home;
    std::string presets;
    ASSERT_EQ(GetStackPresetFolderPath(presets), 0);
    fs::copy_file(SamplePresetFile(), fs::path(presets) / "Warm.kvpe");
    const std::string broken = (fs::path(presets) / "Broken.kvpe").string();
    std::ofstream(broken) << "x";
    std::string bytes;
    std::string problem;
    // Asks the preset library itself what is wrong with the file, so that the expected reason
    // follows its wording. This must come before the table, which copies the text.
    ASSERT_NE(KVPresetLibrary::ReadPresetFile(broken, bytes, problem), 0);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int32_t status;
        std::string reason;
    };
    // The cases share one settings object and build on each other. The fifth sets the preset back
    // to one that exists, and the last relies on that to get as far as the output name.
    const Case cases[] = {
        {"a preset name that leaves its folder", [&] { settings.stackPresetName = "../../elsewhere/evil"; },
         BatchLog::kStackFailed, "The preset name \"../../elsewhere/evil\" leaves the presets folder."},
        {"an absolute preset name", [&] { settings.stackPresetName = "/etc/passwd"; }, BatchLog::kStackFailed,
         "The preset name \"/etc/passwd\" leaves the presets folder."},
        {"a missing preset", [&] { settings.stackPresetName = "Gone"; }, BatchLog::kStackFailed,
         "The preset \"Gone\" is not in the presets folder " + presets + "."},
        {"a preset that cannot be read", [&] { settings.stackPresetName = "Broken"; }, BatchLog::kStackFailed,
         "The preset \"Broken\" (" + broken + ") cannot be used: " + problem +
             "; save it again from the Kalvane window, or choose another preset."},
        {"a name with a folder in it",
         [&] {
             settings.stackPresetName = "Warm";
             // Inserted at 0, the text comes before the base name and gives x/a.tif.
             settings.InsertBatchNamingAt(0)->SetText("x/");
         },
         BatchLog::kOtherError,
         "The output name \"x/a.tif\" is not a file name: check the texts of the naming elements."},
        {"a name that starts with a dot",
         [&] {
             // Clears away the text of the case before, so that the name is .a.tif and not
             // .x/a.tif.
             NameAfterSource("");
             settings.InsertBatchNamingAt(0)->SetText(".");
         },
         BatchLog::kOtherError,
         "The output name \".a.tif\" is not a file name: check the texts of the naming elements."},
    };
    settings.stackType = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        int32_t status = -1;
        const std::vector<BatchResult> results = Run(&status);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(result, 0);
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(host.Count(), 0u);
        EXPECT_TRUE(fs::is_empty(destination));
        // The page carries the same reason, with its quotes encoded.
        EXPECT_NE(LogPage().find(HtmlEncode(c.reason)), std::string::npos);
    }
}

TEST_F(BatchProcessTest, ACancelBeforeTheThirdFileKeepsTheFirstTwo)
{
    for (int i = 0; i < 4; ++i)
        WriteImage(source / ("f" + std::to_string(i) + ".png"), Gradient(3, 8, 8), ImageFormat::kPng);
    settings.fileType = BatchSettings::kFileAsSource;
    // The calls for 0 and 1 files done go on, and the one for 2 stops the run.
    progress.stopAt = 2;
    int32_t status = -1;
    const std::vector<BatchResult> results = Run(&status);
    EXPECT_EQ(status, BatchLog::kCancelled);
    // The third is logged as not started; the fourth not at all.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[1].status, 0);
    EXPECT_TRUE(results[2].source.empty());
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(destination)) {
        // Reading each file back shows that the cancel left whole images, not merely entries in
        // the folder.
        EXPECT_EQ(ReadImage(entry.path()).width, 8) << entry.path();
        ++written;
    }
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(host.Count(), 0u);
}

// Three files meet three files of a first run; each answer decides what is
// asked again and what the folder holds afterwards.
TEST_F(BatchProcessTest, NamingConflictAnswersDecideWhatIsAskedAndWritten)
{
    const HostImage fresh = Gradient(3, 10, 6);
    const HostImage old = Gradient(3, 4, 4);
    struct Case {
        int answer;
        size_t asked;
        int freshWidthAtOldName;  // the width found under the first run's names
        bool renamedExist;
    };
    // A plain answer holds for one file, so three conflicts bring three questions, while an answer
    // for all is asked for once. Width 4 means that the old file was kept, and 10 that it was
    // replaced.
    for (const Case& c : {Case{BatchProgress::kRename, 3, 4, true}, Case{BatchProgress::kRenameAll, 1, 4, true},
                          Case{BatchProgress::kOverwrite, 3, 10, false},
                          Case{BatchProgress::kOverwriteAll, 1, 10, false}}) {
        // Both folders start afresh for each case; renamed files left by the case before would
        // push the next ones on to the number 2.
        fs::remove_all(source);
        fs::remove_all(destination);
        fs::create_directories(source);
        fs::create_directories(destination);
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            WriteImage(source / name, fresh, ImageFormat::kPng);
            WriteImage(destination / name, old, ImageFormat::kPng);
        }
        settings.fileType = BatchSettings::kFileAsSource;
        progress.answer = c.answer;
        progress.conflicts.clear();
        const std::vector<BatchResult> results = Run();
        ASSERT_EQ(results.size(), 3u) << c.answer;
        // An answer for all ends with its run: after the rename-all case the overwrite case must
        // be asked three times again.
        EXPECT_EQ(progress.conflicts.size(), c.asked) << c.answer;
        for (const char* name : {"a", "b", "c"}) {
            const std::string file = std::string(name) + ".png";
            EXPECT_EQ(ReadImage(destination / file).width, c.freshWidthAtOldName) << c.answer << " " << file;
            EXPECT_EQ(fs::exists(destination / (std::string(name) + ".1.png")), c.renamedExist) << c.answer;
            if (c.renamedExist) {
                // The rename has to keep the new picture, not a copy of the old one.
                EXPECT_EQ(ReadImage(destination / (std::string(name) + ".1.png")).pixels8, fresh.pixels8);
            }
        }
        for (const BatchResult& result : results)
            EXPECT_EQ(result.status, 0) << c.answer << " " << result.source;
    }
}

TEST(BatchProcessArithmetic, ResizeAndWatermarkExamples)
{
    BatchSettings::ResizeOptions options;
    options.percent = 50;
    int32_t w = 0;
    int32_t h = 0;
    BatchProcess::ResizedSize(options, 3000, 2000, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(1500, 1000));
    options.sizeUnit = BatchSettings::ResizeOptions::kPixels;
    options.width = options.height = 800;
    BatchProcess::ResizedSize(options, 3000, 2000, w, h);
    // The width is the tighter limit: 800 / 3000 makes the height 533.3, which becomes 533.
    EXPECT_EQ(std::pair(w, h), std::pair(800, 533));
    // Here 4 is the centre, (1000 - 200) / 2 = 400 and (800 - 100) / 2 = 350. This numbering
    // differs from watermarkPosition in the settings, where 4 is the bottom right, so a value must
    // be translated between the two.
    BatchProcess::WatermarkOffset(4, 1000, 800, 200, 100, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(400, 350));
}

}  // namespace
