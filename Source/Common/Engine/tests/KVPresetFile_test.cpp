/*
 * Pins down the preset file format: what KVPresetFile::Save writes, what Load accepts, clamps or
 * refuses, and how ReadBytes and GetMetadata report trouble. Many tests start from Sample(), turn
 * it into XML with SavedXml(), swap or drop one entry with WithValue() or WithoutKey(), and load
 * the result. A return of 0 means success and kMalformed a refusal, after which the caller's
 * output must hold its old value. Other input comes from a hand-written file, from strings built
 * in place and from plistutil, so the format isn't judged by its own writer alone.
 */
#include "KVPresetFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <regex>
#include <string>

#include "ScopedTestHome.h"

namespace {

const std::string kHandWritten = std::string(KV_ENGINE_TEST_DATA) + "/Warm Portrait.kvpe";

// Starts from the factory defaults and moves fields in each of the four groups, so a field that is
// lost on the way shows up as a difference. The green curve is the only one given points here; the
// tests that edit a curve depend on its entry being in the file.
ProStateData Sample()
{
    ProStateData s;
    s.SetFactoryDefaults();
    s.mToneData.mBrightness = -40;
    s.mToneData.mPunchAmount = 33;
    s.mColorData.mEnableColors = true;
    s.mColorData.mVibranceAmount = -100;
    s.mColorData.mGreenChannelCurvePoint = {{0, 10}, {128, 140}, {255, 250}};
    s.mEpiblendData.mAvgColor[0] = 200;
    s.mEpiblendData.mHue = 255;
    s.mDetailData.mSharpeningAmount = 300;
    return s;
}

// Uses EXPECT_EQ because the ASSERT macros return without a value and can't be used in a function
// that returns a string. The two null pointers mean that no author and no description are given.
std::string SavedXml(const ProStateData& s)
{
    std::string xml;
    EXPECT_EQ(KVPresetFile::Save(s, nullptr, nullptr, xml), 0);
    return xml;
}

// Replaces the entry of a key (its key element and its value) by the text.
std::string WithEntry(const std::string& xml, const std::string& key, const std::string& entry)
{
    // The array part uses [\s\S] because a dot doesn't match line breaks, and the lazy *? stops at
    // the first closing tag instead of running on into a later array. String values aren't
    // matched. When the key isn't found the text comes back unchanged, so a mistyped key leaves
    // the file undamaged.
    const std::regex value("<key>" + key +
                           "</key>\\s*(<integer>[^<]*</integer>|<true/>|<false/>|<array>[\\s\\S]*?</array>)");
    // The entry is used as a replacement format, in which a dollar sign has a special meaning, so
    // an entry that contains one would not be inserted literally.
    return std::regex_replace(xml, value, entry, std::regex_constants::format_first_only);
}

// Replaces the value element that follows <key>key</key>.
std::string WithValue(const std::string& xml, const std::string& key, const std::string& element)
{
    return WithEntry(xml, key, "<key>" + key + "</key>" + element);
}

// Key and value go together, since a dictionary with a key but no value would be broken in a
// different way from the one under test.
std::string WithoutKey(const std::string& xml, const std::string& key) { return WithEntry(xml, key, ""); }

TEST(KVPresetFile, RoundTripKeepsEveryStoredField)
{
    const ProStateData original = Sample();
    ProStateData loaded;
    ASSERT_EQ(KVPresetFile::Load(SavedXml(original), loaded), 0);
    EXPECT_EQ(loaded, original);
}

TEST(KVPresetFile, RandomStatesRoundTrip)
{
    // The fixed seed gives the same 200 states on every run, so the index printed on failure is
    // enough to find the state again. Adding or moving a draw changes all the states after it.
    std::mt19937 random(11);
    auto pick = [&](const KVSettingRange& r) {
        // The + 1 makes the maximum reachable: a range of 0 to 255 gives a modulus of 256 and so
        // results from 0 to 255.
        return r.minimum + static_cast<int32_t>(random() % static_cast<uint32_t>(r.maximum - r.minimum + 1));
    };
    for (int i = 0; i < 200; ++i) {
        ProStateData s;
        s.mToneData.mBrightness = pick(ProToneData::kBrightness);
        s.mToneData.mContrast = pick(ProToneData::kContrast);
        s.mToneData.m_bDravikEnabled = random() & 1;
        s.mColorData.mBlueAmount = pick(ProColorData::kBlueAmount);
        s.mColorData.mAutoCastRemoval = random() & 1;
        // Gives at most four points, because the bound, drawn again before every pass, is never
        // above 4. A repeated input level replaces the earlier point, as it does on load.
        for (int p = 0; p < static_cast<int>(random() % 5); ++p)
            s.mColorData.mRedChannelCurvePoint[pick(ProColorData::kCurveLevel)] = pick(ProColorData::kCurveLevel);
        s.mEpiblendData.mLibBrightness = static_cast<uint8_t>(random());
        // Saturation is drawn from its own range and not from all bytes, because Load clamps it; a
        // value such as 255 would come back as 100 and break the comparison.
        s.mEpiblendData.mSaturation = static_cast<uint8_t>(pick(ProEpiblendData::kSaturation));
        s.mDetailData.mReduceNoiseAmount = pick(ProDetailData::kReduceNoise);
        ProStateData loaded;
        ASSERT_EQ(KVPresetFile::Load(SavedXml(s), loaded), 0);
        ASSERT_EQ(loaded, s) << i;
    }
}

TEST(KVPresetFile, BytesAreWrittenAsSignedEightBitNumbers)
{
    const std::string xml = SavedXml(Sample());
    // The sample stores 200 in this byte, and 200 - 256 is -56. The search text includes the line
    // break and the tab, so it pins the layout as well as the number.
    EXPECT_NE(xml.find("<key>kEpiblendAvgColorKey0</key>\n\t<integer>-56</integer>"), std::string::npos) << xml;
    // The doubled T belongs to the key as it is stored, and this check holds the writer to that
    // spelling.
    EXPECT_NE(xml.find("<key>kTToneDREFillLightOffsetKey</key>"), std::string::npos);
    EXPECT_EQ(xml.find("kColorRedCurveKey"), std::string::npos);  // empty curves are not written
}

// One row of the table below: a way to damage good XML and the result expected from loading it.
// The damage is a plain function pointer, so the lambdas can't capture anything.
struct ReadCase {
    const char* name;
    std::string (*damage)(const std::string&);
    const char* problem; // what the refusal says; null when the file loads
};

// Every refusal says what is wrong, in the terms of the file.
TEST(KVPresetFile, TypedReadRules)
{
    // The problem texts are searched for inside the message, so a row may give only the part that
    // matters. Rows with null mark input that looks odd but has to load, such as a missing auto
    // cast flag or an empty curve.
    const ReadCase cases[] = {
        {"untouched", [](const std::string& x) { return x; }, nullptr},
        {"missing required int", [](const std::string& x) { return WithoutKey(x, "kToneContrastKey"); },
         "kToneContrastKey is missing"},
        {"missing required flag", [](const std::string& x) { return WithoutKey(x, "kDetailEnableDSSkinKey"); },
         "kDetailEnableDSSkinKey is missing"},
        {"missing byte", [](const std::string& x) { return WithoutKey(x, "kEpiblendHueKey"); },
         "kEpiblendHueKey is missing"},
        {"missing auto cast", [](const std::string& x) { return WithoutKey(x, "kColorAutoCastRemovalKey"); }, nullptr},
        {"real for an int", [](const std::string& x) { return WithValue(x, "kToneBrightnessKey", "<real>3.0</real>"); },
         "kToneBrightnessKey holds a real number, not an integer"},
        {"int for a flag",
         [](const std::string& x) { return WithValue(x, "kToneEnableDREKey", "<integer>1</integer>"); },
         "kToneEnableDREKey holds an integer, not a boolean"},
        {"string for a flag",
         [](const std::string& x) { return WithValue(x, "kColorEnableAMCKey", "<string>true</string>"); },
         "kColorEnableAMCKey holds a string, not a boolean"},
        {"odd curve",
         [](const std::string& x) {
             // A curve is stored as a flat list of input and output values in turn, so a single
             // number leaves a point without its output.
             return WithValue(x, "kColorGreenCurveKey", "<array><integer>1</integer></array>");
         },
         "kColorGreenCurveKey holds an odd number of values"},
        {"empty curve", [](const std::string& x) { return WithValue(x, "kColorGreenCurveKey", "<array/>"); }, nullptr},
        {"curve of reals",
         [](const std::string& x) {
             return WithValue(x, "kColorGreenCurveKey", "<array><real>1</real><real>2</real></array>");
         },
         "kColorGreenCurveKey holds a real number at 0, not an integer"},
        {"curve not an array",
         [](const std::string& x) { return WithValue(x, "kColorGreenCurveKey", "<integer>4</integer>"); },
         "kColorGreenCurveKey holds an integer, not an array"},
        {"not a dictionary", [](const std::string&) { return std::string("<plist><array/></plist>"); },
         "its root holds an array, not a dictionary"},
        {"not xml", [](const std::string&) { return std::string("hello"); }, "not an XML property list"},
        {"truncated", [](const std::string& x) { return x.substr(0, x.size() / 2); }, "truncated"},
        {"empty", [](const std::string&) { return std::string(); }, "empty"},
        // The parser reads these as 0 or -1; they are refused instead.
        {"not a number",
         [](const std::string& x) { return WithValue(x, "kToneBrightnessKey", "<integer>nan</integer>"); },
         "the integer \"nan\" under kToneBrightnessKey is not a whole number of 64 bits"},
        {"trailing letters",
         [](const std::string& x) { return WithValue(x, "kToneContrastKey", "<integer>12abc</integer>"); },
         "the integer \"12abc\" under kToneContrastKey is not a whole number of 64 bits"},
        {"empty integer", [](const std::string& x) { return WithValue(x, "kToneContrastKey", "<integer></integer>"); },
         "the integer \"\" under kToneContrastKey is not a whole number of 64 bits"},
        {"past 64 bits",
         [](const std::string& x) {
             return WithValue(x, "kToneContrastKey", "<integer>99999999999999999999</integer>");
         },
         "the integer \"99999999999999999999\" under kToneContrastKey is not a whole number of 64 bits"},
        {"past signed 64 bits",
         [](const std::string& x) {
             // This is 2 to the power of 64 minus 1: it fits an unsigned 64-bit integer but not a
             // signed one, and the signed range is what counts.
             return WithValue(x, "kColorRedAmountKey", "<integer>18446744073709551615</integer>");
         },
         "the integer \"18446744073709551615\" under kColorRedAmountKey is not a whole number of 64 bits"},
        {"below signed 64 bits",
         [](const std::string& x) {
             return WithValue(x, "kColorRedAmountKey", "<integer>-9223372036854775809</integer>");
         },
         "is not a whole number of 64 bits"},
        {"the smallest 64-bit integer",
         [](const std::string& x) {
             // The lowest signed 64-bit value is still a valid integer, so it loads; the limit for
             // refusal lies one below it, as the row above shows.
             return WithValue(x, "kColorRedAmountKey", "<integer>-9223372036854775808</integer>");
         },
         nullptr},
        {"spaces around an integer",
         [](const std::string& x) { return WithValue(x, "kColorRedAmountKey", "<integer> 7 </integer>"); }, nullptr},
    };
    const std::string good = SavedXml(Sample());
    for (const ReadCase& c : cases) {
        ProStateData target;
        // Neither the default nor the sample's -40 is relied on here: a value of its own makes a
        // partly applied load visible when target is compared with before.
        target.mToneData.mBrightness = 77;
        const ProStateData before = target;
        std::string problem;
        const int result = KVPresetFile::Load(c.damage(good), target, &problem);
        if (c.problem == nullptr) {
            EXPECT_EQ(result, 0) << c.name << ": " << problem;
        } else {
            EXPECT_EQ(result, KVPresetFile::kMalformed) << c.name;
            EXPECT_EQ(target, before) << c.name << ": a failed load changed the settings";
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
        }
    }
}

// A preset file is refused before it is read when it is larger than a
// property list may be (a sparse file costs nothing to make), and its
// reading says what is wrong.
TEST(KVPresetFile, FilesAreReadWithTheSizeCap)
{
    const ScopedTestHome home;
    const std::string path = home.path() + "/huge.kvpe";
    WriteFileText(path, SavedXml(Sample()));
    std::string bytes, problem;
    ASSERT_EQ(KVPresetFile::ReadBytes(path, bytes), 0);
    ProStateData loaded;
    EXPECT_EQ(KVPresetFile::Load(bytes, loaded), 0);
    // Extends the valid preset to 1 GiB, far over the cap of 64 MB. The beginning is still a good
    // preset, so the size alone has to cause the refusal.
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);
    // A marker that must survive the refusal; it would be lost if the output were cleared or
    // filled before the size was checked.
    bytes = "untouched";
    EXPECT_EQ(KVPresetFile::ReadBytes(path, bytes, &problem), KVPresetFile::kMalformed);
    EXPECT_EQ(bytes, "untouched");
    EXPECT_NE(problem.find("larger than 64 MB"), std::string::npos) << problem;
    EXPECT_EQ(KVPresetFile::ReadBytes(home.path() + "/absent.kvpe", bytes, &problem), KVPresetFile::kMalformed);
    // Compared as a whole, which also shows that a new problem replaces the text of the one before
    // and isn't added to it.
    EXPECT_EQ(problem, "it does not exist");
    EXPECT_EQ(KVPresetFile::ReadBytes(home.path(), bytes, &problem), KVPresetFile::kMalformed);
    EXPECT_EQ(problem, "it is a folder, not a file");
}

// A preset nested far beyond any real one (175,000 arrays: the parser's
// tree would overflow the stack when freed) is refused before it is parsed.
TEST(KVPresetFile, DeepNestingIsRefusedBeforeParsing)
{
    constexpr size_t kLevels = 175000;
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>kColorRedCurveKey</key>";
    // Each level takes 15 characters, 7 for the opening tag and 8 for the closing one, and the 32
    // leave room for the ending. That makes about 2.6 million characters, well below the 64 MB
    // cap, so the depth must be what is refused.
    xml.reserve(xml.size() + kLevels * 15 + 32);
    for (size_t i = 0; i < kLevels; ++i)
        xml += "<array>";
    for (size_t i = 0; i < kLevels; ++i)
        xml += "</array>";
    xml += "</dict></plist>";
    ProStateData loaded;
    std::string problem;
    EXPECT_EQ(KVPresetFile::Load(xml, loaded, &problem), KVPresetFile::kMalformed);
    EXPECT_NE(problem.find("nested deeper than 64 levels"), std::string::npos) << problem;
}

TEST(KVPresetFile, MissingAutoCastMeansOnAndEmptyCurveMeansNone)
{
    ProStateData s = Sample();
    // Stored as false, so the true expected after the key is removed can only come from the rule
    // for a missing key.
    s.mColorData.mAutoCastRemoval = false;
    ProStateData loaded;
    ASSERT_EQ(KVPresetFile::Load(WithoutKey(SavedXml(s), "kColorAutoCastRemovalKey"), loaded), 0);
    EXPECT_TRUE(loaded.mColorData.mAutoCastRemoval);
    // The same object is loaded again on purpose: it holds the three green points from the load
    // before, and the empty array has to clear them.
    ASSERT_EQ(KVPresetFile::Load(WithValue(SavedXml(s), "kColorGreenCurveKey", "<array/>"), loaded), 0);
    EXPECT_TRUE(loaded.mColorData.mGreenChannelCurvePoint.empty());
}

TEST(KVPresetFile, OutOfRangeValuesAreClampedOnLoad)
{
    std::string xml = SavedXml(Sample());
    xml = WithValue(xml, "kToneBrightnessKey", "<integer>127</integer>");
    // Lies outside 32 bits but inside 64, so it counts as a valid integer and is clamped to the
    // minimum, not refused.
    xml = WithValue(xml, "kToneContrastKey", "<integer>-9000000000</integer>");
    xml = WithValue(xml, "kEpiblendEthnicityLibraryKey", "<integer>9</integer>");
    xml = WithValue(xml, "kEpiblendSaturationKey", "<integer>-1</integer>");
    // Read as the pairs (-4, 300), (9, 1) and (9, 2). Inputs and outputs are both clamped to 0 to
    // 255, so the first pair becomes (0, 255).
    xml = WithValue(xml, "kColorGreenCurveKey",
                    "<array><integer>-4</integer><integer>300</integer><integer>9</integer><integer>1</integer>"
                    "<integer>9</integer><integer>2</integer></array>");
    ProStateData loaded;
    ASSERT_EQ(KVPresetFile::Load(xml, loaded), 0);
    EXPECT_EQ(loaded.mToneData.mBrightness, 100);
    EXPECT_EQ(loaded.mToneData.mContrast, -50);
    EXPECT_EQ(loaded.mEpiblendData.mEthnicityLibrary, 5);
    EXPECT_EQ(loaded.mEpiblendData.mSaturation, 100);  // 255 by its low byte, then clamped
    const KVCurvePoints expected{{0, 255}, {9, 2}};  // a repeated input keeps the last output
    EXPECT_EQ(loaded.mColorData.mGreenChannelCurvePoint, expected);
}

TEST(KVPresetFile, HandWrittenFileLoads)
{
    // These bytes don't come from Save, so a change made to writer and reader alike, which the
    // round trips would accept, fails here.
    const std::string bytes = ReadFileText(kHandWritten);
    ProStateData loaded;
    ASSERT_EQ(KVPresetFile::Load(bytes, loaded), 0);
    EXPECT_EQ(loaded.mToneData.mBrightness, 12);
    EXPECT_FALSE(loaded.mToneData.mEnableBlackPoint);
    EXPECT_TRUE(loaded.mColorData.mAutoCastRemoval);
    EXPECT_EQ(loaded.mColorData.mRedChannelCurvePoint, (KVCurvePoints{{64, 70}, {192, 200}}));
    EXPECT_EQ(loaded.mEpiblendData.mAvgColor[0], 200);
    EXPECT_EQ(loaded.mDetailData.mSharpeningAmount, 120);
    std::string author = "keep", description = "keep";
    ASSERT_EQ(KVPresetFile::GetMetadata(bytes, author, description), 0);
    EXPECT_EQ(author, "Studio");
    EXPECT_EQ(description, "Warm skin, a little punch");
}

TEST(KVPresetFile, Metadata)
{
    std::string xml;
    // The characters & and < have to be escaped in XML, so the name only comes back intact if
    // writing and reading agree on it.
    const std::string author = "Ann & <Bo>";
    ASSERT_EQ(KVPresetFile::Save(Sample(), &author, nullptr, xml), 0);
    std::string readAuthor, readDescription = "unchanged";
    ASSERT_EQ(KVPresetFile::GetMetadata(xml, readAuthor, readDescription), 0);
    EXPECT_EQ(readAuthor, author);
    // No description was written, and a missing entry is no error: the output string is left as it
    // was.
    EXPECT_EQ(readDescription, "unchanged");
    const std::string wrongType = "<plist><dict><key>author</key><integer>3</integer></dict></plist>";
    EXPECT_EQ(KVPresetFile::GetMetadata(wrongType, readAuthor, readDescription), KVPresetFile::kMalformed);
    EXPECT_EQ(readAuthor, author);
    EXPECT_EQ(KVPresetFile::GetMetadata("junk", readAuthor, readDescription), KVPresetFile::kMalformed);
}

TEST(KVPresetFile, PlistutilReadsWhatWeWrite)
{
    // A missing tool fails the test instead of skipping it, so the check can't drop out unnoticed.
    if (std::system("command -v plistutil >/dev/null 2>&1") != 0)
        GTEST_FAIL() << "plistutil is missing: scripts/setup.sh installs libplist-utils";
    ScopedTestHome home;
    const std::string path = home.path() + "/p.kvpe";
    WriteFileText(path, SavedXml(Sample()));
    const std::string binary = home.path() + "/p.bin";
    const std::string back = home.path() + "/back.kvpe";
    // Converts to binary and back, so the XML that is loaded in the end was laid out by another
    // program. The single quotes protect spaces in the paths from the shell.
    ASSERT_EQ(std::system(("plistutil -i '" + path + "' -o '" + binary + "' -f bin").c_str()), 0);
    ASSERT_EQ(std::system(("plistutil -i '" + binary + "' -o '" + back + "' -f xml").c_str()), 0);
    ProStateData loaded;
    ASSERT_EQ(KVPresetFile::Load(ReadFileText(back), loaded), 0);
    EXPECT_EQ(loaded, Sample());
}

} // namespace
