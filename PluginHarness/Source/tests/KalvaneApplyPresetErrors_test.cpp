// kalvane apply with a preset that cannot be used: the file and its problem
// are named before any image is opened, and nothing is written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/ImageFileFixtures.h"
#include "support/KalvaneRuns.h"
#include "support/TemporaryFolder.h"

namespace {

// The sample preset with one text replaced.
std::string SampleWith(const std::string& from, const std::string& to)
{
    const std::vector<uint8_t> bytes = ReadBytes(SamplePresetFile());
    std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

void Write(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(KalvaneApplyPreset, AnUnusablePresetIsNamedWithItsProblemBeforeTheImageIsOpened)
{
    const TemporaryFolder folder;
    const ScopedKalvaneHome home(folder.path());
    const std::vector<uint8_t> sample = ReadBytes(SamplePresetFile());
    const std::string whole(sample.begin(), sample.end());
    // The brightness key with its value.
    const std::string brightness = "<key>kToneBrightnessKey</key>";
    const size_t key = whole.find(brightness);
    ASSERT_NE(key, std::string::npos);
    const std::string entry = whole.substr(key, whole.find("</integer>", key) + 10 - key);

    std::string deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 175000; ++i)
        deep += "<array>";
    for (int i = 0; i < 175000; ++i)
        deep += "</array>";
    deep += "</plist>";

    struct Case {
        std::string name;
        std::string text;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"truncated.kvpe", whole.substr(0, whole.size() / 2), "truncated"},
        {"missing.kvpe", SampleWith(brightness, "<key>unknownKey</key>"), "kToneBrightnessKey is missing"},
        {"real.kvpe", SampleWith(entry, brightness + "<real>3.0</real>"),
         "kToneBrightnessKey holds a real number, not an integer"},
        {"nan.kvpe", SampleWith(entry, brightness + "<integer>nan</integer>"),
         "the integer \"nan\" under kToneBrightnessKey is not a whole number of 64 bits"},
        {"past-64-bits.kvpe", SampleWith(entry, brightness + "<integer>18446744073709551615</integer>"),
         "the integer \"18446744073709551615\" under kToneBrightnessKey is not a whole number of 64 bits"},
        {"deep.kvpe", deep, "its arrays and dictionaries are nested deeper than 64 levels"},
        {"empty.kvpe", "", "empty"},
    };
    // The image does not exist: a run that opened it first would say so
    // instead of naming the preset.
    const std::string photo = folder / "photo.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string preset = folder / c.name;
        Write(preset, c.text);
        const KalvaneRun run = RunKalvane("apply --preset '" + preset + "' '" + photo + "'");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.signal, 0);
        EXPECT_NE(run.output.find("kalvane: the preset file " + preset + " cannot be used: " + c.problem),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find(photo), std::string::npos) << run.output;
        EXPECT_NE(access(photo.c_str(), F_OK), 0);
        unlink(preset.c_str());
    }
}

// A preset file of a gigabyte is refused by its size, before a byte of it
// is read (the file is sparse: it costs nothing to make).
TEST(KalvaneApplyPreset, AHugePresetIsRefusedBeforeItIsRead)
{
    const TemporaryFolder folder;
    const ScopedKalvaneHome home(folder.path());
    const std::string preset = folder / "huge.kvpe";
    Write(preset, "<?xml version=\"1.0\"?>");
    ASSERT_EQ(truncate(preset.c_str(), off_t{1} << 30), 0);
    const std::string photo = folder / "photo.png";
    WriteBytes(photo, ReadBytes(SamplePhoto()));
    const KalvaneRun run = RunKalvane("apply --preset '" + preset + "' '" + photo + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("kalvane: the preset file " + preset + " cannot be used: it is larger than 64 MB"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(ReadBytes(photo), ReadBytes(SamplePhoto()));
}

} // namespace
