/*
 * Reads files for test checks, either as raw bytes or as decoded pixels, where a failed load is
 * reported with the path and the test goes on.
 */
#include "support/ApertureTestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ImageBuffer.h"
#include "ImageFile.h"

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> FilePixels(const std::string& path)
{
    ImageBuffer pixels;
    ImageProperties properties;
    EXPECT_TRUE(ImageFile::Load(path, pixels, properties).ok()) << path;
    return pixels.Bytes();
}
