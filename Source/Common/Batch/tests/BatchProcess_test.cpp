// The batch engine against the emulated host of several documents, on
// real files made in a temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BasicSuite.h"
#include "BatchProcess.h"
#include "BatchProgress.h"
#include "HostActionSuites.h"
#include "HostDocumentPixels.h"
#include "HostDocumentSet.h"
#include "ZarvelParallel.h"

namespace {

namespace fs = std::filesystem;

class AnsweringProgress final : public BatchProgress {
public:
    bool SetSubProgress(int) override { return true; }
    bool SetProgress(int done) override { return done < stopAt; }
    void SetDocumentName(const char* name) override { names.emplace_back(name); }
    int DoNamingConflictDialog(const char* path) override
    {
        conflicts.emplace_back(path);
        return answer;
    }
    void DoSummaryDialog(const BatchLog&) override { ++summaries; }

    int stopAt = 1 << 30;
    int answer = kAbort;
    int summaries = 0;
    std::vector<std::string> names;
    std::vector<std::string> conflicts;
};

HostImage Gradient(int32_t mode, int32_t width, int32_t height)
{
    HostImage image;
    image.mode = mode;
    image.width = width;
    image.height = height;
    const size_t samples = size_t(width) * height * image.Planes();
    for (size_t i = 0; i < samples; ++i) {
        const uint32_t v = uint32_t((i * 37) % 251);
        if (image.SampleBytes() == 2)
            image.pixels16.push_back(uint16_t(v * 257 + (i % 7)));
        else
            image.pixels8.push_back(uint8_t(v));
    }
    return image;
}

void WriteImage(const fs::path& path, const HostImage& image, ImageFormat format)
{
    ImageProperties properties;
    properties.format = format;
    properties.iccProfile = image.iccProfile;
    ASSERT_TRUE(HostDocumentPixels::Write(path, image, properties).ok()) << path;
}


class BatchProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("batch-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        source = root / "in";
        destination = root / "out";
        fs::create_directories(source);
        fs::create_directories(destination);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        HostActionSuites::SetBasicSuite(BasicSuite::Procs());
        settings.sourceFolder = source;
        settings.destinationFolder = destination;
        settings.fileType = BatchSettings::kFileTIFF;
    }
    void TearDown() override
    {
        HostActionSuites::SetBasicSuite(nullptr);
        fs::remove_all(root);
    }
    // Runs the settings; the log's results.
    std::vector<BatchResult> Run(int32_t* status = nullptr)
    {
        BatchProcess run(settings, progress, nullptr);
        static_cast<void>(run.Apply());
        if (status)
            *status = run.Log().status;
        logPath = run.Log().Path();
        return run.Log().Results();
    }

    fs::path root;
    fs::path source;
    fs::path destination;
    HostDocumentSet host;
    BatchSettings settings;
    AnsweringProgress progress;
    std::string logPath;
};

// The reference: one output sample as the windowed sinc of the source
// samples, normalised, written out from its formula.
double LanczosReference(const HostImage& in, double scale, int32_t ox, int32_t oy)
{
    const auto weight = [](double x) {
        x = std::fabs(x);
        if (x == 0)
            return 1.0;
        return x < 3 ? std::sin(M_PI * x) / (M_PI * x) * std::sin(M_PI * x / 3) / (M_PI * x / 3) : 0.0;
    };
    const double cx = (ox + 0.5) * scale - 0.5;
    const double cy = (oy + 0.5) * scale - 0.5;
    double sum = 0;
    double total = 0;
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x) {
            const double w = weight((x - cx) / scale) * weight((y - cy) / scale);
            sum += w * in.pixels8[size_t(y) * in.width + x];
            total += w;
        }
    return sum / total;
}

TEST(HostDocumentPixels, HalvingFollowsTheWindowedSincAndIsTheSameOnAnyThreadCount)
{
    HostImage in = Gradient(1, 24, 16);
    HostImage out = in;
    ASSERT_TRUE(HostDocumentPixels::Resample(out, 12, 8));
    HostImage alone = Gradient(1, 240, 160);
    HostImage shared = alone;
    ZarvelParallel::SetMaxThreads(1);
    ASSERT_TRUE(HostDocumentPixels::Resample(alone, 170, 90));
    ZarvelParallel::SetMaxThreads(0);
    ASSERT_TRUE(HostDocumentPixels::Resample(shared, 170, 90));
    EXPECT_EQ(alone.pixels8, shared.pixels8);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{11, 7}})
        EXPECT_NEAR(out.pixels8[size_t(y) * 12 + x], LanczosReference(in, 2.0, x, y), 0.5 + 1e-9) << x << "," << y;
}

TEST_F(BatchProcessTest, AnOverwriteInTheSameSecondCountsAsTheSaveItIs)
{
    WriteImage(source / "a.png", Gradient(3, 8, 8), ImageFormat::kPng);
    settings.fileType = BatchSettings::kFileAsSource;
    ASSERT_EQ(Run()[0].status, 0);
    progress.answer = BatchProgress::kOverwrite;
    // At once: the same second, whatever the clock's resolution.
    const std::vector<BatchResult> again = Run();
    EXPECT_EQ(again[0].status, 0);
    EXPECT_EQ(progress.conflicts.size(), 1u);
}

TEST_F(BatchProcessTest, FolderProblemsAndUnopenableFiles)
{
    // A file given as the source folder.
    std::ofstream(root / "plain.txt") << "x";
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

    // An unopenable file fails alone; the run goes on.
    settings.destinationFolder = destination;
    std::ofstream(source / "a.tif") << "not an image";
    WriteImage(source / "b.png", Gradient(3, 8, 8), ImageFormat::kPng);
    std::vector<BatchResult> results = Run(&status);
    EXPECT_EQ(status, BatchLog::kFinished);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status, BatchProcess::kOpenFailed);
    EXPECT_EQ(results[1].status, 0);
    EXPECT_EQ(host.Count(), 0u);

    // Cancelled before the second file.
    progress.stopAt = 1;
    fs::remove_all(destination);
    fs::create_directories(destination);
    results = Run(&status);
    EXPECT_EQ(status, BatchLog::kCancelled);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1].source.empty());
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
    EXPECT_EQ(std::pair(w, h), std::pair(800, 533));
    BatchProcess::WatermarkOffset(4, 1000, 800, 200, 100, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(400, 350));
}

}  // namespace
