// Both work modes' models make and delete the layer that keeps the
// unselected part of the image over the target, through the filter's host
// actions, against the emulated host's layers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BasicSuite.h"
#include "KVFilterHostActions.h"
#include "KVProDialogModel.h"
#include "KVWizardDialogModel.h"
#include "PSEmulator.h"
#include "ScopedTestHome.h"
#include "ZarvelHostLayerActions.h"
#include "ZarvelHostSuite.h"

namespace {

// The even width makes half of it exact: columns 0 to 2 can be selected and 3 to 5 left out. Width
// and height differ, so swapping them would show.
constexpr int32_t kLayeredWidth = 6;
constexpr int32_t kLayeredHeight = 4;

// Grey 100 everywhere; the left half selected when asked.
HostImage LayeredDocument(bool withSelection)
{
    HostImage image;
    image.mode = kImageModeRGB;
    image.width = kLayeredWidth;
    image.height = kLayeredHeight;
    image.pixels8.assign(size_t(kLayeredWidth) * kLayeredHeight * 3, 100);
    if (withSelection) {
        // One byte per pixel, row by row: row 1 starts at byte 6, so its selected pixels are bytes
        // 6, 7 and 8. Without a selection the vector stays as HostImage made it.
        image.selection.assign(size_t(kLayeredWidth) * kLayeredHeight, 0);
        for (int32_t y = 0; y < kLayeredHeight; ++y)
            for (int32_t x = 0; x < kLayeredWidth / 2; ++x)
                image.selection[size_t(y) * kLayeredWidth + x] = 255;
    }
    return image;
}

class SelectionLayerMask : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layer actions in place are remembered before Install, so that TearDown can put them
        // back for whatever test comes next.
        m_before = ZarvelHostLayerActions::Installed();
        ZarvelHostBasicSuite::Set(BasicSuite::Procs());
        KVFilterHostActions::Install();
    }
    void TearDown() override
    {
        ZarvelHostLayerActions::Install(m_before);
        ZarvelHostBasicSuite::Set(nullptr);
        KVFilterHostActions::SetBasicSuite(nullptr);
    }

    ScopedTestHome home;
    ZarvelHostLayerActions* m_before = nullptr;
};

struct ModelCase {
    const char* name;
    std::function<std::unique_ptr<ZarvelModel>()> make;
};

const ModelCase kModels[] = {
    {"full-control model", [] { return std::make_unique<KVProDialogModel>(); }},
    {"guided model", [] { return std::make_unique<KVWizardDialogModel>(); }},
};

TEST_F(SelectionLayerMask, TheUnselectedPartLiesOverTheTargetUntilDeleted)
{
    for (const ModelCase& m : kModels) {
        SCOPED_TRACE(m.name);
        // Each model gets a host of its own, so the layer id and the layer counts below do not
        // depend on the model tried before.
        PSEmulator host;
        ASSERT_EQ(host.LoadImage(LayeredDocument(true)), 0);
        const std::unique_ptr<ZarvelModel> model = m.make();
        int id = 0;
        bool created = false;
        ASSERT_EQ(model->CreateSelectionLayerMask(id, created), 0) << host.ErrorMessage();
        EXPECT_TRUE(created);
        EXPECT_EQ(id, 2) << "the host's first layer over the background";
        EXPECT_EQ(host.LayerCount(), 1u);

        // The document changes under the layer: only its selected part
        // shows through.
        for (int32_t y = 0; y < kLayeredHeight; ++y)
            std::fill_n(host.DocumentRow(y), kLayeredWidth * 3, uint8_t{200});
        HostImage result;
        ASSERT_EQ(host.TakeResult(result), 0);
        // Looks at the first sample of each pixel in the second row: column 3 is at (6 + 3) * 3 =
        // byte 27. The layer was made while the document was 100, so columns 3 to 5 still show 100
        // over the new 200.
        for (int32_t x = 0; x < kLayeredWidth; ++x)
            EXPECT_EQ(result.pixels8[size_t(kLayeredWidth + x) * 3], x < kLayeredWidth / 2 ? 200 : 100)
                << "column " << x;

        ASSERT_EQ(model->DeleteSelectionLayerMask(id), 0);
        EXPECT_EQ(host.LayerCount(), 0u);
        ASSERT_EQ(host.TakeResult(result), 0);
        // With the layer gone the whole image is 200, which shows that the layer covered the
        // document's pixels and did not change them.
        EXPECT_EQ(result.pixels8, std::vector<uint8_t>(size_t(kLayeredWidth) * kLayeredHeight * 3, 200));
    }
}

TEST_F(SelectionLayerMask, WithoutASelectionNothingIsMadeAndAMissingLayerIsAFailure)
{
    for (const ModelCase& m : kModels) {
        SCOPED_TRACE(m.name);
        PSEmulator host;
        ASSERT_EQ(host.LoadImage(LayeredDocument(false)), 0);
        const std::unique_ptr<ZarvelModel> model = m.make();
        // Both start at values the call should not leave as a success, so a false created must
        // have been written by the call. Having no selection returns 0 as well, so a caller has to
        // look at created, not at the return value, before it uses the id.
        int id = -5;
        bool created = true;
        EXPECT_EQ(model->CreateSelectionLayerMask(id, created), 0);
        EXPECT_FALSE(created);
        EXPECT_EQ(host.LayerCount(), 0u);
        EXPECT_NE(model->DeleteSelectionLayerMask(7), 0) << "no layer 7";
    }
}

} // namespace
