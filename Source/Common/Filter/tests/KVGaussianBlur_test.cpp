// The host blur against a host whose "blur" inverts each sample, so that
// every sample shows whether it went through the host and back.
#include "KVGaussianBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "ScopedTestHome.h"
#include "ZarvelEventCodes.h"
#include "ZarvelHostSuite.h"
#include "ZarvelImageTile.h"
#include "support/FakeFilterHost.h"

namespace {

// A port of the fake host. Ports are opaque to the filter; the program's
// own ChannelPortRecord is the emulated host's, so the fake keeps a record
// of its own behind the handle.
struct FakePort {
    VRect rect;
    int32_t depth;
    // Each sample takes a 16-bit slot at either depth, row by row from the top left of rect, so
    // indexing never depends on depth.
    std::vector<uint16_t> samples;
};

FakePort& Fake(PIChannelPort port)
{
    return *reinterpret_cast<FakePort*>(port);
}

bool sSupported = true;
int sCalls = 0;
double sRadius = 0;

// Coordinates are in the port's own space, hence the subtraction of the rect's origin. In a port
// 70 wide with top 20 and left 10, (21, 13) is slot 1 * 70 + 3 = 73. There is no range check, so y
// and x must lie inside the rect.
uint16_t& At(PIChannelPort handle, int32_t y, int32_t x)
{
    FakePort& port = Fake(handle);
    return port.samples[static_cast<size_t>((y - port.rect.top) * (port.rect.right - port.rect.left) +
                                            (x - port.rect.left))];
}

// Visits each sample of a memory description over a rectangle.
template <class Visit>
void ForEachSample(const VRect& rect, const PixelMemoryDesc& memory, Visit visit)
{
    auto* base = static_cast<uint8_t*>(memory.data);
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x) {
            // Memory is addressed in bits from the rect's first sample: with colBits 32 and
            // bitOffset 8, two columns to the right on the first row is bit 72, byte 9. The
            // differences are widened first so that the products are computed in 64 bits.
            const int64_t bit = int64_t{y - rect.top} * memory.rowBits + int64_t{x - rect.left} * memory.colBits +
                                memory.bitOffset;
            visit(y, x, base + bit / 8);
        }
}

// Counts the call, which lets the empty-tile test prove that the host was not even queried.
SPErr Supports(const char* operation, Boolean* supported)
{
    ++sCalls;
    *supported = sSupported && std::strcmp(operation, kGaussianBlurOperation) == 0;
    return 0;
}

// Samples start at zero. The record lives on the heap until Dispose deletes it through the same
// handle.
SPErr New(PIChannelPort* port, const VRect* rect, int32_t depth, Boolean)
{
    ++sCalls;
    *port = reinterpret_cast<PIChannelPort>(
        new FakePort{*rect, depth,
                     std::vector<uint16_t>(static_cast<size_t>(rect->bottom - rect->top) * (rect->right - rect->left))});
    return 0;
}

SPErr Dispose(PIChannelPort port)
{
    delete &Fake(port);
    return 0;
}

SPErr Write(PIChannelPort port, const VRect* rect, const PixelMemoryDesc* memory)
{
    ForEachSample(*rect, *memory, [&](int32_t y, int32_t x, uint8_t* p) {
        uint16_t v = *p;
        // An 8-bit sample is widened from its one byte; a 16-bit one is copied with memcpy because
        // p is only a byte pointer.
        if (memory->depth == 16)
            std::memcpy(&v, p, 2);
        At(port, y, x) = v;
    });
    return 0;
}

// The reverse of Write. At depth 8 only the low byte is stored, which loses nothing because Invert
// keeps 8-bit samples within 0 to 255.
SPErr Read(PIChannelPort port, int32_t, const VRect* rect, const PixelMemoryDesc* memory)
{
    ForEachSample(*rect, *memory, [&](int32_t y, int32_t x, uint8_t* p) {
        const uint16_t v = At(port, y, x);
        if (memory->depth == 16)
            std::memcpy(p, &v, 2);
        else
            *p = static_cast<uint8_t>(v);
    });
    return 0;
}

// The destination needs at least as many samples as the source, since the loop runs over the whole
// source port and ignores the mask and the rectangle.
SPErr Invert(const char*, PIChannelPort source, PIChannelPort destination, PIChannelPort, void* parameters,
             const VRect*)
{
    // The radius arrives as 16.16 fixed point: 196608 / 65536 gives 3.0.
    sRadius = static_cast<PSGaussianBlurParameters*>(parameters)->radius / 65536.0;
    const FakePort& from = Fake(source);
    FakePort& to = Fake(destination);
    // The host's 16-bit samples run from 0 to 32768, not to 65535.
    const uint16_t top = from.depth == 16 ? 32768 : 255;
    for (size_t i = 0; i < from.samples.size(); ++i)
        to.samples[i] = static_cast<uint16_t>(top - from.samples[i]);
    return 0;
}

SPErr To8(const uint16_t* in, uint8_t* out, int16_t count)
{
    // The shift maps 32768 to 256, one more than a byte holds, so the result is clamped to 255.
    for (int16_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(std::min(in[i] >> 7, 255));
    return 0;
}

SPErr To16(const uint8_t* in, uint16_t* out, int16_t count)
{
    // 255 becomes 32640, so a trip through 8 bits never gets back to 32768.
    for (int16_t i = 0; i < count; ++i)
        out[i] = static_cast<uint16_t>(in[i] * 128);
    return 0;
}

const PSChannelPortsSuite1 kPorts{&Supports, &New, &Dispose, &Write, &Read, &Invert};
// The first three entries are null, so the two conversions are the only colour calls this host can
// answer.
const PSColorSpaceSuite1 kColours{nullptr, nullptr, nullptr, &To8, &To16};

// The contents depend only on the arguments, so a second call with the same ones yields the
// "before" copy that the tests compare with. Rows are packed without padding, and the sizes are
// set before alloc, which takes no arguments.
void MakeTile(ZarvelImageTile& tile, int width, int height, int planes, int planeBytes)
{
    tile.m_rScene = ZarvelScene(1, 1, 10, 20, static_cast<float>(width), static_cast<float>(height));
    tile.m_planes = planes;
    tile.m_planeBytes = planeBytes;
    tile.m_colBytes = planes * planeBytes;
    tile.m_rowBytes = width * planes * planeBytes;
    ASSERT_EQ(tile.alloc(), 0);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width * planes; ++i) {
            // The modulus keeps 16-bit samples within 0 to 32768. The 8-bit pattern simply wraps:
            // y = 299, i = 279 gives 1176, stored as 152.
            if (planeBytes == 2)
                reinterpret_cast<uint16_t*>(tile.bits(y))[i] = static_cast<uint16_t>((y * 311 + i * 17) % 32769);
            else
                tile.bits(y)[i] = static_cast<uint8_t>(y * 3 + i);
        }
}

class HostBlur : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Provide(kPSChannelPortsSuiteName, &kPorts);
        host.Provide(kPSColorSpaceSuiteName, &kColours);
        ZarvelHostBasicSuite::Set(host.Record().sSPBasic);
        // These are shared by all the tests in the process, so each test has to start from known
        // values.
        sSupported = true;
        sCalls = 0;
    }
    // The global basic suite belongs to the host member, so it is unset before that member is
    // destroyed.
    void TearDown() override { ZarvelHostBasicSuite::Set(nullptr); }
    ScopedTestHome home;
    FakeFilterHost host{kImageModeRGB, 1, 1};
};

TEST_F(HostBlur, OnlyTheFirstThreePlanesGoThroughTheHost)
{
    ZarvelImageTile tile, before;
    MakeTile(tile, 70, 300, 4, 1);  // two bands of rows
    MakeTile(before, 70, 300, 4, 1);
    ASSERT_EQ(ApplyGaussianBlurEffect(3, tile), 0);
    EXPECT_EQ(sRadius, 3.0);
    // Mismatches are counted and checked once, instead of making 84000 separate expectations.
    size_t wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 70; ++x)
            for (int p = 0; p < 4; ++p) {
                const uint8_t was = before.bits(y)[x * 4 + p];
                // A sample of 10 in the first three planes must come back as 245; the fourth plane
                // must keep its value.
                wrong += tile.bits(y)[x * 4 + p] != (p < 3 ? 255 - was : was);
            }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(HostBlur, SixteenBitTilesGoThroughAnEightBitCopy)
{
    ZarvelImageTile tile, before;
    MakeTile(tile, 33, 20, 3, 2);
    MakeTile(before, 33, 20, 3, 2);
    ASSERT_EQ(ApplyGaussianBlurEffect(2, tile), 0);
    size_t wrong = 0;
    for (int y = 0; y < 20; ++y)
        for (int i = 0; i < 33 * 3; ++i) {
            const uint16_t was = reinterpret_cast<const uint16_t*>(before.bits(y))[i];
            // The loss of precision is what proves the 8-bit route: 1000 >> 7 is 7, inverted 248,
            // and 248 * 128 is 31744, whereas inverting at 16 bits would give 31768.
            const uint16_t expected = static_cast<uint16_t>((255 - std::min(was >> 7, 255)) * 128);
            wrong += reinterpret_cast<const uint16_t*>(tile.bits(y))[i] != expected;
        }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(HostBlur, AHostWithoutTheOperationLeavesTheTile)
{
    sSupported = false;
    ZarvelImageTile tile, before;
    MakeTile(tile, 8, 8, 3, 1);
    MakeTile(before, 8, 8, 3, 1);
    EXPECT_EQ(CanApplyGaussianBlurEffect(), kZarvelMissingObject);
    EXPECT_EQ(ApplyGaussianBlurEffect(2, tile), kZarvelMissingObject);
    EXPECT_EQ(ApplyPSGaussianBlurEffect(2, tile), kZarvelMissingObject);
    // Compares the last row only: 8 pixels of 3 one-byte planes are 24 bytes.
    EXPECT_EQ(std::memcmp(tile.bits(7), before.bits(7), 24), 0);
}

TEST_F(HostBlur, AnEmptyTileAsksTheHostNothing)
{
    ZarvelImageTile empty;
    EXPECT_EQ(ApplyGaussianBlurEffect(2, empty), 0);
    EXPECT_EQ(ApplyPSGaussianBlurEffect(2, empty), 0);
    // Supports and New both count, so zero means that neither a query nor a port was made.
    EXPECT_EQ(sCalls, 0);
}

} // namespace
