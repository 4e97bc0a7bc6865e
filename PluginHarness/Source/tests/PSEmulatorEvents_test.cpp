// The host's own events (crop, image size) and its answers to queries.

#include <gtest/gtest.h>

#include "ActionControlSuite.h"
#include "PSEmulator.h"
#include "PSEventKeys.h"
#include "support/HostTestImages.h"
#include "support/SuiteFixtures.h"

namespace {

using namespace PSEventKeys;

// Plays crop and image size events on an emulated host and checks the resulting size, pixels and
// record, then asks the host about its document, application, channel and layer. The play helpers
// turn short lists of keys and values into the descriptors the events expect, so a test can leave
// a key out and see what the host does without it. A host must have an image loaded before an
// event is played, and TakeResult hands back the changed pixels. Queries go the other way: a
// reference names the target and a descriptor comes back.
struct Edge {
    DescriptorKeyID key;
    double value;
};

// The edges go into a rectangle descriptor in pixels, which is nested under keyTo in the event's
// own descriptor. An edge left out is simply absent, and the host then uses the image's own edge.
SPErr PlayCrop(PSEmulator& host, std::initializer_list<Edge> edges)
{
    ScopedDescriptor rect;
    for (const Edge& e : edges)
        EXPECT_EQ(Desc().PutUnitFloat(rect.get(), e.key, unitPixels, e.value), kSPNoError);
    ScopedDescriptor crop;
    EXPECT_EQ(Desc().PutObject(crop.get(), keyTo, classRectangle, rect.get()), kSPNoError);
    // Starts empty, so that out() can receive a descriptor made by the host.
    ScopedDescriptor result(nullptr);
    return host.PlayEvent(result.out(), eventCrop, crop.get(), kPlayOptionSilent);
}

struct SizeItem {
    DescriptorKeyID key;
    DescriptorUnitID unit;
    double value;
};

// The items lie directly in the event's descriptor, without a nested object, and no result is
// asked for.
SPErr PlayImageSize(PSEmulator& host, std::initializer_list<SizeItem> items)
{
    ScopedDescriptor d;
    for (const SizeItem& i : items)
        EXPECT_EQ(Desc().PutUnitFloat(d.get(), i.key, i.unit, i.value), kSPNoError);
    return host.PlayEvent(nullptr, eventImageSize, d.get(), kPlayOptionSilent);
}

TEST(PSEmulatorCrop, CopiesTheRowsOfTheNewRectangle)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Rgb8(50, 200)), 0);
    // keyRight is left out, so the right edge stays at 50 and the new width is 50 - 5 = 45.
    EXPECT_EQ(PlayCrop(host, {{keyTop, 10}, {keyBottom, 110}, {keyLeft, 5}}), kSPNoError);
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    EXPECT_EQ(result.height, 100);
    EXPECT_EQ(result.width, 45);
    EXPECT_EQ(result.pixels8[0], 5);   // red: old column 5
    EXPECT_EQ(result.pixels8[1], 10);  // green: old row 10
    // The filter rectangle must follow the crop and start again at 0, not keep the old position
    // (10, 5).
    EXPECT_EQ(host.Record().filterRect, (VRect{0, 0, 100, 45}));
}

TEST(PSEmulatorCrop, RefusesRectanglesOutsideOrInsideOut)
{
    struct Case {
        std::initializer_list<Edge> edges;
        SPErr expected;
    };
    // The image is 200 rows by 50 columns, so bottom 201 is one row too far, while the full
    // height, 0 to 200, is accepted.
    const Case cases[] = {
        {{{keyLeft, -5}}, kSPBadParameterError},
        {{{keyBottom, 201}}, kSPBadParameterError},
        {{{keyTop, 120}, {keyBottom, 100}}, kSPBadParameterError},  // inverted
        {{{keyLeft, 20}, {keyRight, 20}}, kSPBadParameterError},    // empty
        {{{keyTop, 0}, {keyBottom, 200}}, kSPNoError},              // unchanged
    };
    for (const Case& c : cases) {
        // A fresh host for each case, so one crop cannot change the image the next one starts
        // from.
        PSEmulator host;
        ASSERT_EQ(host.LoadImage(Rgb8(50, 200)), 0);
        EXPECT_EQ(PlayCrop(host, c.edges), c.expected);
        EXPECT_EQ(host.Record().imageSize, (VPoint{200, 50}));
    }
}

TEST(PSEmulatorImageSize, ResamplesToTheNewSize)
{
    struct Case {
        std::initializer_list<SizeItem> items;
        VPoint size;
    };
    // Sizes are rows first, then columns, from an image of 80 by 100. A width alone leaves the
    // height as it was. With a resolution given, 25 points at 144 per inch make 25 * 144 / 72 = 50
    // pixels. Unusable values are skipped and the event still succeeds.
    const Case cases[] = {
        {{{keyWidth, unitPercent, 50}}, {80, 50}},
        {{{keyWidth, unitPixels, 31000}}, {80, 100}},  // out of range: ignored
        {{{keyHeight, unitPixels, 0}}, {80, 100}},
        {{{keyResolution, unitResolution, 144}, {keyWidth, unitPoints, 25}}, {80, 50}},
        {{{keyWidth, unitPoints, 25}}, {80, 100}},  // no resolution: width kept
        {{{keyWidth, unitPixels, 200}, {keyHeight, unitPixels, 160}}, {160, 200}},
    };
    for (const Case& c : cases) {
        PSEmulator host;
        ASSERT_EQ(host.LoadImage(Rgb8(100, 80)), 0);
        EXPECT_EQ(PlayImageSize(host, c.items), kSPNoError);
        EXPECT_EQ(host.Record().imageSize, c.size);
    }
}

TEST(PSEmulatorImageSize, HalvingAveragesNeighbours)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Rgb8(100, 80, 72, 9)), 0);
    ASSERT_EQ(PlayImageSize(host, {{keyWidth, unitPixels, 50}, {keyHeight, unitPixels, 40}}), kSPNoError);
    HostImage result;
    ASSERT_EQ(host.TakeResult(result), 0);
    // The samples below are found by index, so a wrong size must end the test first.
    ASSERT_EQ(result.pixels8.size(), size_t(50 * 40 * 3));
    // New column 10 covers old columns 20 and 21: red 20.5 rounds to 21.
    EXPECT_EQ(result.pixels8[(5 * 50 + 10) * 3], 21);
    // New row 5 covers old rows 10 and 11: green 10.5 rounds to 11. Blue is 9 throughout, so
    // averaging must leave it alone.
    EXPECT_EQ(result.pixels8[(5 * 50 + 10) * 3 + 1], 11);
    EXPECT_EQ(result.pixels8[(5 * 50 + 10) * 3 + 2], 9);
}

TEST(PSEmulatorImageSize, TakesTheNewResolution)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Rgb8(100, 80)), 0);
    ASSERT_EQ(PlayImageSize(host, {{keyResolution, unitResolution, 144}, {keyWidth, unitPercent, 200}}), kSPNoError);
    // The resolution is fixed point with 16 fraction bits, so 144 per inch is stored as 144 *
    // 65536.
    EXPECT_EQ(host.Record().imageHRes, 144 * 65536);
}

TEST(PSEmulatorEvents, OwnAndUnknownEvents)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Rgb8(4, 4)), 0);
    EXPECT_EQ(host.PlayEvent(nullptr, eventSelect, nullptr, 0), kSPNoError);
    EXPECT_EQ(host.PlayEvent(nullptr, eventRasterizeLayer, nullptr, 0), kSPNoError);
    // An event ID the host does not know is accepted like its own, even without a descriptor.
    EXPECT_EQ(host.PlayEvent(nullptr, 0x7FFFFFF0u, nullptr, 0), kSPNoError);
    // The target layer is duplicated; what the host cannot do to a layer
    // fails, naming the event.
    PIActionReference layer = nullptr;
    // The reference is freed further down, after the last event that is played with the descriptor
    // holding it.
    ASSERT_EQ(Ref().Make(&layer), kSPNoError);
    ASSERT_EQ(Ref().PutEnumerated(layer, classLayer, typeOrdinal, enumTarget), kSPNoError);
    ScopedDescriptor duplicate;
    ASSERT_EQ(Desc().PutReference(duplicate.get(), keyNull, layer), kSPNoError);
    EXPECT_EQ(host.PlayEvent(nullptr, ZarvelFourCC("Dplc"), duplicate.get(), 0), kSPNoError);
    EXPECT_EQ(host.LayerCount(), 1u);
    EXPECT_EQ(host.PlayEvent(nullptr, ZarvelFourCC("setd"), duplicate.get(), 0), PSEmulator::kEventNotCarriedOut);
    EXPECT_NE(host.ErrorMessage().find("'setd'"), std::string::npos) << host.ErrorMessage();
    Ref().Free(layer);
    // Preset to a value that is not the expected ID, so the check below shows that the call wrote
    // it.
    DescriptorTypeID id = 5;
    EXPECT_EQ(ActionControlSuite::Procs().StringIDToTypeID("rasterizeLayer", &id), kSPNoError);
    EXPECT_EQ(id, eventRasterizeLayer);
    EXPECT_EQ(ActionControlSuite::Procs().StringIDToTypeID("select", &id), kActionFailed);
}

// The status goes out through a parameter because the return value is the descriptor, which then
// belongs to the caller; the tests wrap it in a ScopedDescriptor. EXPECT is used since ASSERT
// macros work only in functions returning void.
PIActionDescriptor Query(DescriptorClassID classID, DescriptorEnumTypeID type, DescriptorEnumID value, SPErr& status)
{
    PIActionReference ref = nullptr;
    EXPECT_EQ(Ref().Make(&ref), kSPNoError);
    EXPECT_EQ(Ref().PutEnumerated(ref, classID, type, value), kSPNoError);
    PIActionDescriptor result = nullptr;
    status = ActionControlSuite::Procs().Get(&result, ref);
    static_cast<void>(Ref().Free(ref));
    return result;
}

TEST(PSEmulatorGet, DocumentOfA300PerInchRgbFile)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Rgb8(3000, 2, 300)), 0);
    // Starts as something other than kSPNoError, so a query that left it alone would fail the
    // check.
    SPErr status = 1;
    ScopedDescriptor doc(Query(classDocument, typeOrdinal, enumTarget, status));
    ASSERT_EQ(status, kSPNoError);
    DescriptorUnitID unit = 0;
    double value = 0;
    ASSERT_EQ(Desc().GetUnitFloat(doc.get(), keyWidth, &unit, &value), kSPNoError);
    EXPECT_EQ(unit, unitPoints);
    // The width comes back in points, not pixels: 3000 pixels at 300 per inch are 10 inches, or
    // 720 points.
    EXPECT_DOUBLE_EQ(value, 720);
    int32_t depth = 0;
    ASSERT_EQ(Desc().GetInteger(doc.get(), ZarvelFourCC("Dpth"), &depth), kSPNoError);
    EXPECT_EQ(depth, 8);
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID mode = 0;
    ASSERT_EQ(Desc().GetEnumerated(doc.get(), ZarvelFourCC("Md  "), &type, &mode), kSPNoError);
    EXPECT_EQ(mode, ZarvelFourCC("RGBC"));
}

TEST(PSEmulatorGet, ApplicationLayerAndChannel)
{
    PSEmulator host;
    ASSERT_EQ(host.LoadImage(Rgb8(4, 4)), 0);
    SPErr status = 1;
    ScopedDescriptor app(Query(classApplication, typeOrdinal, enumTarget, status));
    EXPECT_EQ(status, kSPNoError);
    char text[16] = {};
    ASSERT_EQ(Desc().GetString(app.get(), ZarvelFourCC("HstN"), text, sizeof text), kSPNoError);
    EXPECT_STREQ(text, "Harbrix");
    ScopedDescriptor channel(Query(classChannel, typeOrdinal, enumTarget, status));
    ASSERT_EQ(Desc().GetString(channel.get(), ZarvelFourCC("ChnN"), text, sizeof text), kSPNoError);
    EXPECT_STREQ(text, "RGB");
    ScopedDescriptor layer(Query(classLayer, typeOrdinal, enumTarget, status));
    // Preset to false, so a true value must come from the descriptor.
    Boolean background = 0;
    ASSERT_EQ(Desc().GetBoolean(layer.get(), ZarvelFourCC("Bckg"), &background), kSPNoError);
    EXPECT_TRUE(background);
    // By index rather than the target: not answered.
    ScopedDescriptor none(Query(classApplication, typeOrdinal, ZarvelFourCC("Frst"), status));
    EXPECT_EQ(status, kActionFailed);
    EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
