#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "HostDocumentPixels.h"

// Image files of the batch tests, written and read back through the
// host's own readers and writers.
inline void WriteImage(const std::filesystem::path& path, const HostImage& image, ImageFormat format)
{
    ImageProperties properties;
    properties.format = format;
    properties.iccProfile = image.iccProfile;
    ASSERT_TRUE(HostDocumentPixels::Write(path, image, properties).ok()) << path;
}

inline HostImage ReadImage(const std::filesystem::path& path, ImageProperties* kept = nullptr)
{
    HostImage image;
    ImageProperties properties;
    EXPECT_TRUE(HostDocumentPixels::Read(path, image, properties).ok()) << path;
    if (kept)
        *kept = properties;
    return image;
}
