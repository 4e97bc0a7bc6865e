// A PNG whose ICC profile libpng knows as a flawed sRGB profile (the
// sample photo carries one) is written back with the profile as it was.

#include <gtest/gtest.h>

#include <string>

#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "support/TemporaryFolder.h"

namespace {

TEST(PngFlawedProfile, IsWrittenBackByteForByte)
{
    const TemporaryFolder folder;
    ImageBuffer pixels;
    ImageProperties properties;
    ASSERT_TRUE(ImageFile::Load(std::string(KV_SAMPLES_DIR) + "/chelsea.png", pixels, properties).ok());
    ASSERT_FALSE(properties.iccProfile.empty());
    const ImageStatus saved = ImageFile::Save(folder / "copy.png", pixels, properties);
    ASSERT_TRUE(saved.ok()) << saved.message();
    ImageBuffer again;
    ImageProperties reread;
    ASSERT_TRUE(ImageFile::Load(folder / "copy.png", again, reread).ok());
    EXPECT_EQ(reread.iccProfile, properties.iccProfile);
    EXPECT_EQ(again.Bytes(), pixels.Bytes());
}

} // namespace
