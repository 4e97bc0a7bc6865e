// A 16-bit file is read into the document in place and brought to the
// host's range in batches of rows on the strip pool: the document and the
// file written back are the same bits at every thread count and every
// height around a batch's end.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostDocumentFile.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"
#include "PSImageRec.h"
#include "ZarvelParallel.h"
#include "support/ImageFileFixtures.h"
#include "support/TemporaryFolder.h"

namespace {

class HostDocumentLoadThreads : public ::testing::Test {
protected:
    void TearDown() override { ZarvelParallel::SetMaxThreads(0); }
};

// The document's colour samples, row after row.
std::vector<uint16_t> DocumentSamples(const PSEmulator& host, int32_t width, int32_t height)
{
    std::vector<uint16_t> samples(static_cast<size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&samples[static_cast<size_t>(y) * width * 3], host.DocumentRow(y), size_t(width) * 3 * 2);
    return samples;
}

TEST_F(HostDocumentLoadThreads, DocumentAndFileWrittenBackEqualOneThread)
{
    TemporaryFolder folder;
    constexpr int32_t kWidth = 37;
    for (const int32_t alphaPlanes : {0, 1})
        for (const int32_t height : {1, 127, 128, 129, 300}) {
            const std::string name = "rgb16-" + std::to_string(alphaPlanes) + "-" + std::to_string(height);
            const std::string path = folder / (name + ".tif");
            ImageBuffer written = TestImage(kWidth, height, 3, alphaPlanes, 2);
            ImageProperties properties;
            properties.format = ImageFormat::kTiff;
            ASSERT_TRUE(ImageFile::Save(path, written, properties).ok());
            const int32_t planes = 3 + alphaPlanes;

            std::vector<uint16_t> single;
            for (const int threads : {1, 2, 3, 8, 0}) {
                ZarvelParallel::SetMaxThreads(threads);
                const auto where = ::testing::Message() << name << ", " << threads << " threads";
                PSEmulator host;
                HostDocumentFile file;
                ASSERT_TRUE(file.Load(path, host).ok()) << where;
                const std::vector<uint16_t> document = DocumentSamples(host, kWidth, height);
                if (threads == 1) {
                    single = document;
                    // Every sample in the host's range, as one sample at a time gives it.
                    size_t wrong = 0;
                    for (int64_t pixel = 0; pixel < int64_t{kWidth} * height; ++pixel)
                        for (int32_t p = 0; p < 3; ++p)
                            wrong += document[size_t(pixel * 3 + p)] !=
                                     HostSampleFromFile(static_cast<uint16_t>(written.Sample(pixel * planes + p)));
                    EXPECT_EQ(wrong, 0u) << where;
                } else {
                    EXPECT_EQ(document, single) << where;
                }
                // Unchanged samples go back to the file as they were read.
                const std::string back = folder / (name + "-back-" + std::to_string(threads) + ".tif");
                ASSERT_TRUE(file.Save(back, host).ok()) << where;
                ImageBuffer reread;
                ImageProperties rereadProperties;
                ASSERT_TRUE(ImageFile::Load(back, reread, rereadProperties).ok()) << where;
                EXPECT_EQ(reread.Bytes(), written.Bytes()) << where;
            }
        }
}

}  // namespace
