// The action functions against the emulated host itself, for the events
// and queries it answers: its basic suite, its control suite and its open
// document.

#include <gtest/gtest.h>

#include "BasicSuite.h"
#include "HostActionSuites.h"
#include "HostChannelActions.h"
#include "HostDocumentActions.h"
#include "HostDocumentQueries.h"
#include "HostLayerActions.h"
#include "HostQueryActions.h"
#include "PSEmulator.h"

namespace {

// An emulated host with one open document, whose basic suite the action
// functions use while it lives.
class EmulatedDocument {
public:
    // Fills the document with one flat sample value and, if asked, a full selection. A constructor
    // can't return the load's code, so it is kept, and a test asserts loaded() before it asks
    // anything.
    EmulatedDocument(int32_t mode, int32_t width, int32_t height, double resolution, bool selection)
    {
        HostImage image;
        image.mode = mode;
        image.width = width;
        image.height = height;
        image.hResolution = image.vResolution = resolution;
        // The first factor is widened so that the product is formed in size_t. An RGB image of 8 x
        // 6 needs 144 samples.
        const size_t samples = size_t(width) * height * size_t(image.Planes());
        if (image.SampleBytes() == 2)
            image.pixels16.assign(samples, 1000);
        else
            image.pixels8.assign(samples, 100);
        // One byte for each pixel, whatever the number of planes, with 255 as fully selected.
        // Without a selection the vector stays empty.
        if (selection)
            image.selection.assign(size_t(width) * height, 255);
        m_loaded = host.LoadImage(image);
        HostActionSuites::SetBasicSuite(BasicSuite::Procs());
    }
    // The body runs before the members are destroyed, so the suite is taken away while host still
    // exists.
    ~EmulatedDocument() { HostActionSuites::SetBasicSuite(nullptr); }

    PSEmulator host;
    OSErr loaded() const { return m_loaded; }

private:
    OSErr m_loaded = 0;
};

// A mode, its bit in the mask, and the name and number of the channels the host has to answer for
// it.
struct EmulatedModeCase {
    int32_t mode;
    unsigned mask;
    const char* channel;
    int channels;
};

TEST(HostActionsOnEmulator, ModeTargetChannelAndChannelCountOfTheOpenDocument)
{
    // Both RGB rows answer "RGB" and 3 channels; the depth shows in the mask alone, as bit 3 or
    // bit 11.
    const std::vector<EmulatedModeCase> table = {
        {kImageModeRGB, 1u << 3, "RGB", 3},     {kImageModeRGB48, 1u << 11, "RGB", 3},
        {kImageModeGray16, 1u << 10, "Gray", 1}, {kImageModeCMYK, 1u << 4, "CMYK", 4},
    };
    for (const EmulatedModeCase& row : table) {
        SCOPED_TRACE(row.mode);
        EmulatedDocument document(row.mode, 8, 6, 72.0, false);
        ASSERT_EQ(document.loaded(), 0);
        unsigned mask = 0;
        EXPECT_EQ(GetDocumentMode(mask), 0);
        EXPECT_EQ(mask, row.mask);
        std::string channel;
        EXPECT_EQ(GetTargetChannel(channel), 0);
        EXPECT_EQ(channel, row.channel);
        int count = 0;
        EXPECT_EQ(GetChannelCount(count), 0);
        EXPECT_EQ(count, row.channels);
    }
}

TEST(HostActionsOnEmulator, DocumentSizeComesBackInPixels)
{
    // At 300 pixels per inch a size left in points would show: 40 pixels are 9.6 points.
    EmulatedDocument document(kImageModeRGB, 40, 30, 300.0, false);
    ASSERT_EQ(document.loaded(), 0);
    int width = 0, height = 0;
    double resolution = 0;
    EXPECT_EQ(GetDocumentSize(width, height, resolution), 0);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(resolution, 300.0);
}

TEST(HostActionsOnEmulator, ResizeChangesTheDocumentAndKeepsItsSelection)
{
    // With a selection present, ResizeDocument also has to play the events that store it in a
    // channel, bring it back and delete the channel, so the emulator must carry those out too for
    // the result to be 0.
    EmulatedDocument document(kImageModeRGB, 40, 30, 300.0, true);
    ASSERT_EQ(document.loaded(), 0);
    EXPECT_EQ(ResizeDocument(20, 15, 300.0), 0);
    HostImage result;
    // The new size has to show both in the image handed back and in the answers to later queries.
    ASSERT_EQ(document.host.TakeResult(result), 0);
    EXPECT_EQ(result.width, 20);
    EXPECT_EQ(result.height, 15);
    int width = 0, height = 0;
    double resolution = 0;
    EXPECT_EQ(GetDocumentSize(width, height, resolution), 0);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 15);
}

TEST(HostActionsOnEmulator, HostAndLayerQueries)
{
    EmulatedDocument document(kImageModeRGB, 8, 6, 72.0, false);
    ASSERT_EQ(document.loaded(), 0);
    document.host.SetDocumentName("Beach.tif");
    std::string name;
    EXPECT_EQ(GetHostName(name), 0);
    EXPECT_EQ(name, "Harbrix");
    // name still holds "Harbrix" here. GetDocumentName replaces it, where GetHostName would
    // append.
    EXPECT_EQ(GetDocumentName(name), 0);
    EXPECT_EQ(name, "Beach.tif");
    // Starts at 7, so the 0 below has been written by the call. The background layer is the
    // target, and the emulator answers 0 for it.
    int id = 7;
    EXPECT_EQ(GetTargetLayerID(id), 0);
    EXPECT_EQ(id, 0);
    unsigned char flag = 0;
    EXPECT_EQ(GetLayerVisible(flag, -1), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetLayerIsBackground(flag, -1), 0);
    EXPECT_EQ(flag, 1);
    // flag is 1 from the query before, so the 0 is an answer and not a leftover.
    EXPECT_EQ(IsAnySelection(flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(SetTargetLayerID(-1, true), 0);
    EXPECT_EQ(RasterizeLayer(), 0);
}

TEST(HostActionsOnEmulator, WithoutADocumentTheQueriesFail)
{
    // Made without EmulatedDocument, which would load an image; the suite is therefore set and
    // taken away by hand.
    PSEmulator host;
    HostActionSuites::SetBasicSuite(BasicSuite::Procs());
    unsigned mask = 9;
    EXPECT_NE(GetDocumentMode(mask), 0);
    // The preset replaces the 9 although the query failed.
    EXPECT_EQ(mask, 0u);
    HostActionSuites::SetBasicSuite(nullptr);
}

}  // namespace
