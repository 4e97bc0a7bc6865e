// The action functions against the emulated host of several documents:
// what it carries out, and what it refuses (an error, never a silent
// success).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ActionDescriptorSuite.h"
#include "BasicSuite.h"
#include "HostActionSuites.h"
#include "HostChannelActions.h"
#include "HostDocumentActions.h"
#include "HostDocumentPixels.h"
#include "HostDocumentQueries.h"
#include "HostDocumentSet.h"
#include "HostLayerActions.h"
#include "HostProfileActions.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder with one small 16-bit RGB TIFF and an empty document set, reached by
// the action functions through the basic suite.
class HostDocumentSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process identifier keeps test runs at the same time from writing to or removing each
        // other's folder.
        folder = fs::temp_directory_path() / ("document-set-" + std::to_string(getpid()));
        fs::create_directories(folder);
        HostImage image;
        image.mode = 11;
        image.width = 6;
        image.height = 4;
        // Three interleaved or planar samples for each of 6 x 4 pixels, 72 in all, with one value,
        // so that a test can check any sample after a conversion.
        image.pixels16.assign(6 * 4 * 3, 40000);
        ImageProperties properties;
        properties.format = ImageFormat::kTiff;
        // A fatal failure here skips the test body, while TearDown still runs and removes the
        // folder.
        ASSERT_TRUE(HostDocumentPixels::Write(folder / "a.tif", image, properties).ok());
        HostActionSuites::SetBasicSuite(BasicSuite::Procs());
    }
    void TearDown() override
    {
        HostActionSuites::SetBasicSuite(nullptr);
        fs::remove_all(folder);
    }

    fs::path folder;
    // A member, so it outlives TearDown: the basic suite is taken away while the host still
    // exists.
    HostDocumentSet host;
};

TEST_F(HostDocumentSetTest, DocumentsAreOpenedQueriedChosenAndClosed)
{
    ASSERT_EQ(OpenDocument((folder / "a.tif").c_str()), 0);
    int count = 0;
    ASSERT_EQ(GetDocumentCount(count), 0);
    EXPECT_EQ(count, 1);
    unsigned mode = 0;
    ASSERT_EQ(GetDocumentMode(mode), 0);
    // The mask has the one bit whose number is the image mode, here 11.
    EXPECT_EQ(mode, 1u << 11);
    int width = 0, height = 0;
    double resolution = 0;
    ASSERT_EQ(GetDocumentSize(width, height, resolution), 0);
    EXPECT_EQ(std::pair(width, height), std::pair(6, 4));
    std::string path;
    ASSERT_EQ(GetDocumentPath(path), 0);
    EXPECT_EQ(fs::path(path), fs::canonical(folder / "a.tif"));
    int id = -1;
    // Document indexes start at 1. The identifier read here is then the valid one, and id + 7 one
    // that no open document has.
    ASSERT_EQ(GetDocumentID(1, id), 0);
    EXPECT_EQ(SetCurrentDocumentID(id), 0);
    EXPECT_NE(SetCurrentDocumentID(id + 7), 0);
    ASSERT_EQ(SetImageDepth(8), 0);
    ASSERT_EQ(GetDocumentMode(mode), 0);
    EXPECT_EQ(mode, 1u << 3);
    // The 16-bit sample is scaled to 8 bits with rounding: (40000 x 255 + 32767) / 65535 = 156.
    EXPECT_EQ(host.Active()->image.pixels8[0], (40000u * 255 + 32767) / 65535);
    ASSERT_EQ(CloseDocument(), 0);
    EXPECT_EQ(host.Count(), 0u);
}

TEST_F(HostDocumentSetTest, WhatItCannotCarryOutIsRefused)
{
    EXPECT_NE(OpenDocument((folder / "absent.tif").c_str()), 0);
    EXPECT_EQ(host.Count(), 0u);
    EXPECT_NE(CloseDocument(), 0) << "no document";
    ASSERT_EQ(OpenDocument((folder / "a.tif").c_str()), 0);
    struct Case {
        const char* what;
        int result;
    };
    // The calls run in order while this list is built, before the first result is checked. The
    // checks after the loop therefore see the document after all six refusals.
    for (const Case& c : {
             Case{"a mode change to 16 bits", SetImageDepth(16)},
             Case{"an unknown profile", ConvertToICCProfile("No Such Profile")},
             Case{"a paste before any copy", PasteImage()},
             Case{"a move without a pasted layer", MoveLayer(3, 4)},
             Case{"a new layer", NewLayer("x")},
             Case{"a size beyond the host's", ResizeDocument(40000, 10, 72.0)},
         })
        EXPECT_NE(c.result, 0) << c.what;
    EXPECT_EQ(host.Active()->image.width, 6);
    EXPECT_EQ(host.Active()->image.SampleBytes(), 2);
    PIActionDescriptor result = nullptr;
    // Played directly, past the action functions, to see the host's own code, message and result
    // descriptor.
    EXPECT_EQ(host.PlayEvent(&result, ZarvelFourCC("Mk  "), nullptr, 2), HostDocumentSet::kNotCarriedOut);
    EXPECT_NE(host.ErrorMessage().find("Mk  "), std::string::npos) << host.ErrorMessage();
    // The refusal comes with the host's words in a descriptor of the caller's.
    ASSERT_NE(result, nullptr);
    // The result belongs to the caller, who has to free it; the assertion above keeps a null one
    // from getting here.
    EXPECT_EQ(ActionDescriptorSuite::Procs().Free(result), kSPNoError);
}

}  // namespace
