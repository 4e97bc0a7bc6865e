#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImageIO/ImageBuffer.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageProperties.h"
#include "PSEmulator.h"
#include "PSPlugin.h"
#include "ScopedTestHome.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPluginInterface.h"
#include "support/FakeFilterHost.h"

// What the replay tests share: the real filter bundle loaded by its stub
// into the emulated host, a real photograph, the image as the filter reads
// it, a recorded descriptor, and the comparison of what the host received
// with a direct render.
namespace host_replay {

struct Comparison {
    size_t differing = 0;  // samples of the host's result unlike the direct render's
    size_t changed = 0;    // samples of the host's result unlike the photograph's
};

// The stub bundle, and the filter's resources inside it.
inline const std::string& StubPath()
{
    static const std::string path = std::string(KV_PLUGINS_DIR) + "/KalvaneFilterStub.plugin";
    return path;
}

inline const std::string& FilterResources()
{
    static const std::string path = StubPath() + "/Contents/PlugIns/KalvaneFilter.plugin/Contents/Resources";
    return path;
}

// The sample photograph as an 8-bit RGB host image; empty (width 0) when
// it cannot be read.
inline HostImage LoadPhoto()
{
    ImageBuffer buffer;
    ImageProperties properties;
    HostImage image;
    if (!ImageFile::Load(std::string(KV_SAMPLES_DIR) + "/chelsea.png", buffer, properties).ok() ||
        buffer.Layout().Planes() != 3)
        return image;
    image.mode = 3;
    image.width = buffer.Layout().width;
    image.height = buffer.Layout().height;
    image.pixels8 = buffer.Bytes();
    return image;
}

// The host's image as the filter reads it (a served GetI request); null on
// failure.
inline ZarvelCacheRef ReadThroughFilter(PSEmulator& host, const PSEntryPoint& entry)
{
    ZarvelCacheRef original = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    PIActionDescriptor read = DescriptorWithInteger64(
        keyGetImage, static_cast<int64_t>(reinterpret_cast<uintptr_t>(original.get())));
    // The host flavour answers a served read with a code of its own.
    static_cast<void>(host.CallFilterPlugin(entry, nullptr, read, kPlayOptionSilent));
    Descriptors().Free(read);
    if (original->m_readResult != 0)
        original.reset();
    return original;
}

// A descriptor holding bytes under one key; the caller frees it.
inline PIActionDescriptor Recorded(DescriptorKeyID key, std::string bytes)
{
    PIActionDescriptor recorded = nullptr;
    EXPECT_EQ(Descriptors().Make(&recorded), 0);
    EXPECT_EQ(Descriptors().PutData(recorded, key, static_cast<int32_t>(bytes.size()), bytes.data()), 0);
    return recorded;
}

inline Comparison Compare(const HostImage& photo, const HostImage& written, const ZarvelPSImageCache& direct)
{
    Comparison result;
    const int planes = direct.m_channels + direct.m_extraChannels;
    for (int32_t y = 0; y < photo.height; ++y) {
        const unsigned char* row = direct.GetData(y);
        for (int32_t x = 0; x < photo.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t at = (static_cast<size_t>(y) * photo.width + x) * 3 + c;
                result.differing += written.pixels8[at] != row[static_cast<size_t>(x) * planes + c];
                result.changed += written.pixels8[at] != photo.pixels8[at];
            }
    }
    return result;
}

} // namespace host_replay

// A silent replay in the emulated host: a fresh home, the stub loaded,
// the photograph in the host and the image as the filter reads it. Replay
// plays a recorded descriptor with the dialog hidden and takes what the
// filter wrote.
class HostReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        photo = host_replay::LoadPhoto();
        ASSERT_GT(photo.width, 0);
        ASSERT_TRUE(stub.IsLoaded());
        entry = stub.GetEntryPoint(kPluginKindFilter);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(host.LoadImage(photo), 0);
        original = host_replay::ReadThroughFilter(host, *entry);
        ASSERT_TRUE(original);
    }

    void Replay(DescriptorKeyID key, std::string bytes)
    {
        PIActionDescriptor recorded = host_replay::Recorded(key, std::move(bytes));
        int16_t own = 0;
        EXPECT_EQ(host.CallFilterPlugin(*entry, nullptr, recorded, kPlayOptionSilent, &own), 0);
        EXPECT_EQ(own, 0);
        Descriptors().Free(recorded);
        ASSERT_EQ(host.TakeResult(written), 0);
        ASSERT_EQ(written.pixels8.size(), photo.pixels8.size());
    }

    ScopedTestHome home;
    HostImage photo;
    PSPlugin stub{host_replay::StubPath().c_str()};
    const PSEntryPoint* entry = nullptr;
    PSEmulator host;
    ZarvelCacheRef original;
    HostImage written;
};
