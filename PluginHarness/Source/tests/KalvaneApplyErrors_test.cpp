// kalvane apply through the real bundles: what it tells the user when it
// cannot correct an image, and that the image is then left as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageIO/ImageFile.h"
#include "KVPreferences.h"
#include "support/ImageFileFixtures.h"
#include "support/KalvaneRuns.h"
#include "support/TemporaryFolder.h"

namespace {

TEST(KalvaneApply, ImagesItCannotCorrectAreNamedAndLeftAsTheyWere)
{
    const TemporaryFolder folder;
    const ScopedKalvaneHome home(folder.path());
    const std::string photo = folder / "photo.tif";
    const std::string cmyk = folder / "press.tif";
    const std::string notes = folder / "notes.tif";
    ImageProperties properties;
    properties.format = ImageFormat::kTiff;
    ImageBuffer rgb = TestImage(24, 16, 3, 0, 1);
    ASSERT_TRUE(ImageFile::Save(photo, rgb, properties).ok());
    ImageBuffer press = TestImage(24, 16, 4, 0, 1);
    ASSERT_TRUE(ImageFile::Save(cmyk, press, properties).ok());
    // Two bytes under a .tif name: the file's content, not its extension, has to decide that this
    // is no image.
    WriteBytes(notes, {'n', 'o'});

    // A status of 2 means the preset could not be found, 1 that an image could not be corrected.
    // An empty input marks the case whose image does not exist, so there are no bytes to compare.
    struct Case {
        std::string arguments;
        std::string input;
        int status;
        std::string message;
    };
    // The / that joins a folder and a name binds tighter than +, so each path is whole before the
    // quotes go round it.
    const std::vector<Case> cases = {
        {"--preset NoSuchPreset '" + photo + "'", photo, 2, "no preset named \"NoSuchPreset\""},
        {"--preset '" + folder / "missing.kvpe" + "' '" + photo + "'", photo, 2,
         "the preset file " + folder / "missing.kvpe" + " does not exist"},
        {"--preset " + SamplePreset() + " '" + notes + "'", notes, 1, notes + ": not a TIFF, JPEG, PNG or Photoshop file"},
        {"--preset " + SamplePreset() + " '" + cmyk + "'", cmyk, 1,
         cmyk + ": Kalvane corrects RGB images of 8 or 16 bits a channel; this is a CMYK image"},
        {"--preset " + SamplePreset() + " '" + folder / "absent.png" + "'", "", 1, folder / "absent.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::vector<uint8_t> before = c.input.empty() ? std::vector<uint8_t>{} : ReadBytes(c.input);
        const KalvaneRun run = RunKalvane("apply " + c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        if (!c.input.empty()) {
            EXPECT_EQ(ReadBytes(c.input), before) << "the input is untouched";
        }
    }
    // Comparing the whole listing catches a stray temporary or partial output that the checks on
    // single inputs would miss, and shows that the absent preset and image were not created.
    EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"home", "notes.tif", "photo.tif", "press.tif"}))
        << "nothing left behind";
}

TEST(KalvaneApply, WhatTheHostCannotDoIsAFailureWithItsReason)
{
    // Applying to a new layer runs the filter on a copy of the layer, which
    // the host's filter record cannot carry.
    const TemporaryFolder folder;
    const ScopedKalvaneHome home(folder.path());
    {
        // The setting has to be written out before the run: kalvane is a process of its own and
        // sees nothing of this object's memory.
        KVPreferences prefs;
        ASSERT_EQ(prefs.putInt(KVPreferences::kApplyTo, 1), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }
    const std::string photo = folder / "chelsea.png";
    // The run gets a copy, so the sample itself stays available as the reference for the last
    // check.
    WriteBytes(photo, ReadBytes(SamplePhoto()));
    const KalvaneRun run = RunKalvane("apply --preset " + SamplePreset() + " '" + photo + "'");
    // The preset is good and the image readable, so this counts as a failure to correct (1), not
    // as an unusable preset (2).
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("it runs filters on the background only"), std::string::npos) << run.output;
    EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto()));
}

} // namespace
