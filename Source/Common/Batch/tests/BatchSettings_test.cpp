// Batch settings: defaults, validation, output names, units, the "kvbp"
// file and its corrections.

#include <gtest/gtest.h>

#include <string>

#include "BatchSettings.h"
#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

using Naming = BatchSettings::BatchNaming;

// A "kvbp" file of one dictionary holding the given XML items.
std::string KvbpFile(const std::string& items)
{
    // The items go in as they are, without escaping, so a caller has to pass well-formed XML.
    // Several pairs can simply be joined, since a dictionary is a flat run of keys and values.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + items + "</dict></plist>\n";
}

// The value is a long long so that a test can write a number no 32-bit field can hold, such as
// 99999999999.
std::string Int(const char* key, long long value)
{
    return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
}

// Reads the items over fresh defaults. The sample name matters, because the texts of display-only
// naming elements are expected to come from it. The check is an EXPECT because an ASSERT cannot be
// used in a function that returns a value.
BatchSettings Loaded(const std::string& items)
{
    BatchSettings settings("MyFile.jpg");
    const std::string bytes = KvbpFile(items);
    EXPECT_TRUE(settings.Load(bytes.data(), bytes.size())) << items;
    return settings;
}

TEST(BatchSettings, DefaultsAndSampleNames)
{
    const BatchSettings settings("MyFile.jpg");
    EXPECT_EQ(settings.sampleFullName, "MyFile.jpg");
    EXPECT_EQ(settings.sampleBaseName, "MyFile");
    // The lines below dereference elements 0 and 1, so a wrong count has to end the test here. One
    // index past the end gives a null pointer instead of an element.
    ASSERT_EQ(settings.CountBatchNamings(), 2u);
    EXPECT_EQ(settings.GetBatchNamingAt(0)->Type(), Naming::kText);
    EXPECT_EQ(settings.GetBatchNamingAt(0)->Text(), "");
    EXPECT_EQ(settings.GetBatchNamingAt(1)->Type(), Naming::kSerial);
    EXPECT_EQ(settings.GetBatchNamingAt(1)->Text(), "0001");
    EXPECT_EQ(settings.GetBatchNamingAt(2), nullptr);
    EXPECT_EQ(settings.dateText.size(), 6u);
    // A null sample name counts as an empty one, and a name without a dot is its own base name.
    EXPECT_EQ(BatchSettings(nullptr).sampleFullName, "");
    EXPECT_EQ(BatchSettings("NoDot").sampleBaseName, "NoDot");
}

TEST(BatchSettings, OutputNamesFollowTheNamingElements)
{
    BatchSettings settings("MyFile.jpg");
    settings.GetBatchNamingAt(0)->SetType(Naming::kBaseName);
    // Inserting at 1 pushes the serial number to position 2, so the list now reads base name, "_",
    // serial.
    settings.InsertBatchNamingAt(1)->SetText("_");
    std::string name = "IMG_7.tif";
    // The string is both input and output: it comes in as the file's name and goes out as the new
    // name without an extension. That is why it is set again before the next call. The serial is
    // the start value plus the index, so "0001" gives 0001 at index 0 and 0013 at index 12.
    settings.ApplyBatchNamings(name, 0);
    EXPECT_EQ(name, "IMG_7_0001");
    name = "IMG_7.tif";
    settings.ApplyBatchNamings(name, 12);
    EXPECT_EQ(name, "IMG_7_0013");

    // A serial of width 1 grows; any width a file can hold is defined.
    struct Case {
        const char* serial;
        int64_t index;
        const char* name;
    };
    // The length of the typed text is the minimum width. "7" at index 3 becomes 10 and grows to
    // two digits, while "0001" at index 12 stays four wide. A text that is no number counts from 0
    // but keeps its width, so "abc" at index 4 gives 004. A very long serial comes back with fewer
    // leading zeros than were typed.
    for (const Case& c : {Case{"7", 0, "7"}, Case{"7", 2, "9"}, Case{"7", 3, "10"}, Case{"0001", 12, "0013"},
                          Case{"0000000001", 0, "0000000001"}, Case{"00000000000000000000000042", 1,
                                                                    "0000000000000000043"},
                          Case{"abc", 4, "004"}}) {
        BatchSettings serial;
        // With the leading text element gone, the serial moves to index 0 and the output is the
        // bare number.
        serial.DeleteBatchNamingAt(0);
        serial.GetBatchNamingAt(0)->SetText(c.serial);
        std::string out = "x.tif";
        serial.ApplyBatchNamings(out, c.index);
        EXPECT_EQ(out, c.name) << c.serial;
    }

    // The middle text and the serial are turned into the full name and the date. The base name is
    // cut at the last dot only, so "a.b.png" gives "a.b", followed directly by "a.b.png" and the
    // date text.
    settings.GetBatchNamingAt(1)->SetType(Naming::kFullName);
    settings.GetBatchNamingAt(2)->SetType(Naming::kDate);
    name = "a.b.png";
    settings.ApplyBatchNamings(name, 0);
    EXPECT_EQ(name, "a.ba.b.png" + settings.dateText);
    // The same elements are applied, but to the sample name given to the constructor instead of
    // the string passed in.
    settings.GetSampleFileName(name);
    EXPECT_EQ(name, "MyFileMyFile.jpg" + settings.dateText);
}

// The elements are joined in list order, whichever comes first.
TEST(BatchSettings, OutputNamesKeepTheElementsInTheirOrder)
{
    struct Case {
        std::vector<std::pair<int, const char*>> elements; // type, text
        const char* name;
    };
    const Case cases[] = {
        {{{Naming::kText, "pre_"}, {Naming::kBaseName, ""}}, "pre_IMG_7"},
        {{{Naming::kSerial, "01"}, {Naming::kText, "-"}, {Naming::kBaseName, ""}}, "04-IMG_7"},
        {{{Naming::kText, "a"}, {Naming::kFullName, ""}, {Naming::kText, "b"}}, "aIMG_7.tifb"},
        {{{Naming::kBaseName, ""}, {Naming::kText, "_x"}}, "IMG_7_x"},
    };
    for (const Case& c : cases) {
        BatchSettings settings("MyFile.jpg");
        // The settings themselves allow an empty list; the lower limit of one element is kept by
        // the dialog. Inserting at the current count then appends, so the elements end up in the
        // order of the table.
        while (settings.CountBatchNamings() > 0)
            settings.DeleteBatchNamingAt(0);
        for (const auto& [type, text] : c.elements) {
            Naming* element = settings.InsertBatchNamingAt(settings.CountBatchNamings());
            element->SetType(type);
            // The type is set before the text because a change of type resets the text. Base name,
            // full name and date are not editable, so their empty table texts are skipped.
            if (element->EnableEdit())
                element->SetText(text);
        }
        std::string name = "IMG_7.tif";
        // Index 3 shows up just where there is a serial: "01" plus 3 gives "04", still two digits
        // wide.
        settings.ApplyBatchNamings(name, 3);
        EXPECT_EQ(name, c.name);
    }
}

TEST(BatchSettings, FoldersAreNormalisedOnceWhenReadAndRun)
{
    struct Case {
        const char* typed;
        const char* normal;
    };
    // Runs of slashes shrink to one and a trailing slash is dropped, except where it is the whole
    // path, so "//" becomes "/". Empty and relative paths keep their kind and are not made
    // absolute.
    for (const Case& c : {Case{"/a/b/", "/a/b"}, Case{"/a//b///", "/a/b"}, Case{"//", "/"}, Case{"/", "/"},
                          Case{"", ""}, Case{"rel/x/", "rel/x"}}) {
        EXPECT_EQ(BatchSettings::NormalisedFolder(c.typed), c.normal) << c.typed;
    }
    // The folder is removed only at a path boundary. "/a/bc/d.jpg" begins with the characters
    // "/a/b" but does not lie in that folder, so it comes back whole, as does the folder itself.
    // The root must not cost a character: "/d.jpg" gives "d.jpg".
    EXPECT_EQ(BatchSettings::PathBelow("/a/b", "/a/b/c/d.jpg"), "c/d.jpg");
    EXPECT_EQ(BatchSettings::PathBelow("/", "/d.jpg"), "d.jpg");
    EXPECT_EQ(BatchSettings::PathBelow("/a/b", "/a/bc/d.jpg"), "/a/bc/d.jpg");
    EXPECT_EQ(BatchSettings::PathBelow("/a/b", "/a/b"), "/a/b");

    // The fields are set directly with extra slashes, and the clean form is expected after one
    // trip through Save and Load.
    BatchSettings saved("MyFile.jpg");
    saved.sourceFolder = "/photos//in/";
    saved.destinationFolder = "/photos/out//";
    std::string bytes;
    ASSERT_TRUE(saved.Save(bytes));
    BatchSettings loaded("MyFile.jpg");
    EXPECT_TRUE(loaded.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(loaded.sourceFolder, "/photos/in");
    EXPECT_EQ(loaded.destinationFolder, "/photos/out");
}

TEST(BatchSettings, ChangingTheTypeResetsTheText)
{
    BatchSettings settings("MyFile.jpg");
    Naming* element = settings.GetBatchNamingAt(0);
    element->SetText("kept");
    element->SetType(Naming::kText);
    EXPECT_EQ(element->Text(), "kept") << "the same type keeps its text";
    // Two neighbouring entries must not share a type, and the first must differ from the kText set
    // above, because setting the same type again keeps the old text and no default would appear.
    // Type 9 is not a known one: it gets an empty text and cannot be edited.
    const std::pair<int32_t, std::string> defaults[] = {
        {Naming::kBaseName, "MyFile"}, {Naming::kFullName, "MyFile.jpg"}, {Naming::kText, ""},
        {Naming::kSerial, "0001"},     {Naming::kDate, settings.dateText}, {9, ""}};
    for (const auto& [type, text] : defaults) {
        element->SetType(type);
        EXPECT_EQ(element->Text(), text) << type;
        EXPECT_EQ(element->EnableEdit(), type == Naming::kText || type == Naming::kSerial);
    }
}

TEST(BatchSettings, CopiesKeepTheirNamingElementsPointingAtThemselves)
{
    BatchSettings copy;
    {
        // The source of the copy is destroyed at the end of this block. An element that still
        // pointed at it as its owner would be left with a dangling pointer, which is why a copy
        // has to point its elements at itself.
        const BatchSettings temporary("Sample.tif");
        copy = temporary;
    }
    for (size_t i = 0; i < copy.CountBatchNamings(); ++i)
        EXPECT_EQ(copy.GetBatchNamingAt(i)->Owner(), &copy);
    // A new type takes its default text from the owner's sample name, so "Sample" shows that the
    // copy has both the right owner and its own sample name.
    copy.GetBatchNamingAt(0)->SetType(Naming::kBaseName);
    EXPECT_EQ(copy.GetBatchNamingAt(0)->Text(), "Sample");
    const BatchSettings constructed(copy);
    EXPECT_EQ(constructed.GetBatchNamingAt(0)->Owner(), &constructed);
}

TEST(BatchSettings, ValidationNamesTheFirstProblem)
{
    // The lambdas capture nothing, so they convert to a plain function pointer. Each one changes a
    // freshly constructed object, and the cases do not build on one another.
    struct Case {
        const char* what;
        void (*change)(BatchSettings&);
        int code;
    };
    // Validate returns the code of the first problem, or 0 for none, so a case must satisfy the
    // checks that come before the one it is after. The first case lacks a destination and a naming
    // text as well, yet the source is reported. Code 3 needs both folders set, and is then caused
    // by the empty default text element.
    const Case cases[] = {
        {"folder run without source", [](BatchSettings&) {}, 1},
        {"no destination", [](BatchSettings& s) { s.sourceFolder = "/in"; }, 2},
        {"empty naming text",
         [](BatchSettings& s) {
             s.sourceFolder = "/in";
             s.destinationFolder = "/out";
         },
         3},
        {"save and close needs no naming",
         [](BatchSettings& s) {
             // No destination folder is set here and the naming text is still empty, so this
             // destination skips both checks. The cases below use destination type 1 to get past
             // codes 2 and 3 in the same way.
             s.sourceFolder = "/in";
             s.destinationType = BatchSettings::kDestinationSaveAndClose;
         },
         0},
        {"resize to 0 percent",
         [](BatchSettings& s) {
             s.sourceFolder = "/in";
             s.destinationType = 1;
             s.fileOptions.resizeToFit = true;
             s.fileOptions.percent = 0;
         },
         4},
        {"pixels need both sides",
         [](BatchSettings& s) {
             s.sourceFolder = "/in";
             s.destinationType = 1;
             s.fileOptions.resizeToFit = true;
             s.fileOptions.sizeUnit = BatchSettings::ResizeOptions::kPixels;
             // The height is left at its default, and one given side is not enough when sizes are
             // in pixels.
             s.fileOptions.width = 10;
         },
         4},
        {"no resolution",
         [](BatchSettings& s) {
             s.sourceFolder = "/in";
             s.destinationType = 1;
             s.fileOptions.resizeToFit = true;
             s.fileOptions.resolution = 0;
         },
         5},
        {"conversion without profile",
         [](BatchSettings& s) {
             s.sourceFolder = "/in";
             s.destinationType = 1;
             s.fileOptions.convertProfile = true;
         },
         6},
        {"the JPEG's checks only when it is written",
         [](BatchSettings& s) {
             // The option that would fail is set, but the additional JPEG is off, so its options
             // are not looked at. The next case switches it on and gets 9, where the main file's
             // missing profile gives 6.
             s.sourceFolder = "/in";
             s.destinationType = 1;
             s.jpegOptions.convertProfile = true;
         },
         0},
        {"the JPEG's profile",
         [](BatchSettings& s) {
             s.sourceFolder = "/in";
             s.destinationType = 1;
             s.jpegSaveAdditional = true;
             s.jpegOptions.convertProfile = true;
         },
         9},
        {"open documents without watermark file",
         [](BatchSettings& s) {
             // Open documents need no source folder, destination or naming text, which leaves the
             // missing watermark file as the first problem. The last case shows that without a
             // watermark nothing remains to report.
             s.sourceType = BatchSettings::kSourceOpenDocuments;
             s.watermarkEnabled = true;
         },
         10},
        {"open documents with an empty source folder",
         [](BatchSettings& s) { s.sourceType = BatchSettings::kSourceOpenDocuments; }, 0},
    };
    for (const Case& c : cases) {
        BatchSettings settings;
        c.change(settings);
        EXPECT_EQ(settings.Validate(), c.code) << c.what;
    }
}

TEST(BatchSettings, UnitsConvertAndLimit)
{
    BatchSettings::ResizeOptions options;
    options.sizeUnit = BatchSettings::ResizeOptions::kPixels;
    double value = 40000;
    // The setters return true when they had to limit the value, and write the limited value back
    // through their argument so that a caller can show it: 40000 becomes 30000.
    EXPECT_TRUE(options.SetWidth(value));
    EXPECT_EQ(options.width, 30000);
    EXPECT_EQ(value, 30000);
    value = 1200;
    EXPECT_FALSE(options.SetHeight(value));
    EXPECT_EQ(options.height, 1200);

    options.sizeUnit = BatchSettings::ResizeOptions::kInches;
    options.resolution = 300;
    value = 2.5;
    // Sizes are stored in pixels whatever the unit: 2.5 inches at 300 per inch are 750. Changing
    // the unit afterwards converts only what the getter returns, here 750 * 2.54 / 300 = 6.35
    // centimetres.
    EXPECT_FALSE(options.SetWidth(value));
    EXPECT_EQ(options.width, 750);
    EXPECT_DOUBLE_EQ(options.GetWidth(), 2.5);
    options.sizeUnit = BatchSettings::ResizeOptions::kCentimetres;
    EXPECT_DOUBLE_EQ(options.GetWidth(), 750 * 2.54 / 300);

    options.sizeUnit = BatchSettings::ResizeOptions::kInches;
    options.width = 600;
    value = 150;
    // 600 pixels at 300 per inch are 2 inches. At 150 per inch those 2 inches take 300 pixels, so
    // setting the resolution rewrites the width. A resolution below 1 is raised to 1.
    EXPECT_FALSE(options.SetResolution(value));
    EXPECT_EQ(options.width, 300) << "the physical size is kept";
    value = 0.5;
    EXPECT_TRUE(options.SetResolution(value));
    EXPECT_EQ(value, 1.0);

    options.sizeUnit = BatchSettings::ResizeOptions::kPercent;
    value = 2000;
    // In percent the width setter writes the percent field and leaves the pixel width alone; its
    // upper limit is 1600.
    EXPECT_TRUE(options.SetWidth(value));
    EXPECT_EQ(options.percent, 1600);
    EXPECT_EQ(value, 1600);

    options.resolutionUnit = 1;
    // The stored resolution is per inch, and unit 1 reads it per centimetre: 254 / 2.54 = 100.
    options.resolution = 254;
    EXPECT_DOUBLE_EQ(options.GetResolution(), 100);
}

TEST(BatchSettingsFile, ValuesOutOfRangeAreCorrected)
{
    // A pointer to member lets one table cover different fields, as long as they are int32_t.
    struct Case {
        std::string items;
        int32_t BatchSettings::*field;
        int32_t expected;
    };
    // Two kinds of correction appear here. Quality is limited to 0 to 12, and 99999999999 must
    // also end at 12, so it may not be cut to 32 bits first. Types and positions fall back to a
    // fixed value instead: position 9 gives 2, file type 4 gives 0. A boolean is taken as 1, but a
    // real number is not taken as a quality: 5.0 gives 10.
    const std::vector<Case> cases = {
        {Int("FileJpegQuality", 40), &BatchSettings::fileJpegQuality, 12},
        {Int("FileJpegQuality", -3), &BatchSettings::fileJpegQuality, 0},
        {Int("JpegJpegQuality", 99999999999), &BatchSettings::jpegJpegQuality, 12},
        {Int("WatermarkPostion", 9), &BatchSettings::watermarkPosition, 2},
        {Int("StackType", 3), &BatchSettings::stackType, 0},
        {Int("SourceType", 1), &BatchSettings::sourceType, 1},
        {Int("FileType", 4), &BatchSettings::fileType, 0},
        {"<key>FileTiffLZW</key><true/>", &BatchSettings::fileTiffLZW, 1},
        {"<key>FileJpegQuality</key><real>5.0</real>", &BatchSettings::fileJpegQuality, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loaded(c.items).*c.field, c.expected) << c.items;

    // Sizes are limited to their range, while an unknown unit goes back to 0. The resolution of
    // 300 would be valid by itself, so the 72 below comes from the unit correction. A dictionary
    // without a bad unit, as in the last check, has its resolution limited to 9999.
    const BatchSettings resized = Loaded(
        "<key>FileResizeOptions</key><dict>" + Int("Width", 40000) + Int("Height", -5) + Int("Percent", 2000) +
        Int("SizeUnit", 7) + "<key>Resolution</key><real>300</real>" + Int("ResolutionUnit", 5) + "</dict>");
    EXPECT_EQ(resized.fileOptions.width, 30000);
    EXPECT_EQ(resized.fileOptions.height, 0);
    EXPECT_EQ(resized.fileOptions.percent, 1600);
    EXPECT_EQ(resized.fileOptions.sizeUnit, 0);
    EXPECT_EQ(resized.fileOptions.resolutionUnit, 0);
    EXPECT_EQ(resized.fileOptions.resolution, 72.0) << "a corrected unit resets the resolution";
    EXPECT_EQ(Loaded("<key>JpegResizeOptions</key><dict><key>Resolution</key><real>12345</real></dict>")
                  .jpegOptions.resolution,
              9999.0);
}

TEST(BatchSettingsFile, NamingElementsAndLongTexts)
{
    // An unknown type becomes a text element and keeps its text. Type 0 is the base name, so the
    // stored "ignored" gives way to the one derived from the sample. The owner check also covers
    // the return by value from Loaded.
    const BatchSettings unknownType = Loaded("<key>FileNaming</key><array><dict>" + Int("NamingType", 7) +
                                             "<key>NamingText</key><string>x</string></dict><dict>" +
                                             Int("NamingType", 0) + "<key>NamingText</key><string>ignored</string>"
                                                                    "</dict></array>");
    ASSERT_EQ(unknownType.CountBatchNamings(), 2u);
    EXPECT_EQ(unknownType.GetBatchNamingAt(0)->Type(), Naming::kText);
    EXPECT_EQ(unknownType.GetBatchNamingAt(0)->Text(), "x");
    EXPECT_EQ(unknownType.GetBatchNamingAt(1)->Text(), "MyFile") << "display-only texts come from the sample";
    EXPECT_EQ(unknownType.GetBatchNamingAt(1)->Owner(), &unknownType);

    const BatchSettings emptyList = Loaded("<key>FileNaming</key><array/>");
    ASSERT_EQ(emptyList.CountBatchNamings(), 2u) << "the defaults stay";
    EXPECT_EQ(emptyList.GetBatchNamingAt(1)->Type(), Naming::kSerial);

    // A text of 3000 characters must come back whole, which rules out reading it through a short
    // fixed buffer.
    const std::string longName(3000, 'n');
    EXPECT_EQ(Loaded("<key>StackPresetName</key><string>" + longName + "</string>").stackPresetName, longName);
}

TEST(BatchSettingsFile, SavedSettingsLoadTheSame)
{
    const ScopedTestHome home;
    BatchSettings saved("MyFile.jpg");
    saved.stackType = 3;  // written as 1
    // The ampersand and angle brackets have a meaning in XML, so they survive only if they are
    // escaped when saved and restored when loaded.
    saved.stackPresetName = "Portraits/Warm & <Soft>";
    saved.sourceFolder = "/photos/in";
    saved.sourceIncludeSubfolders = true;
    saved.destinationFolder = "/photos/out";
    saved.destinationMatchSubfolders = true;
    saved.GetBatchNamingAt(0)->SetType(Naming::kBaseName);
    saved.GetBatchNamingAt(1)->SetText("42");
    // The list has two elements, so index 5 lies past its end. The element is appended, and is
    // looked up at index 2 after loading.
    saved.InsertBatchNamingAt(5)->SetType(Naming::kDate);
    saved.fileType = BatchSettings::kFileTIFF;
    saved.fileJpegQuality = 7;
    saved.fileTiffLZW = 1;
    saved.fileFlattenLayers = true;
    // The options are filled by position, so a change in the order of the fields in ResizeOptions
    // would put these values into the wrong ones.
    saved.fileOptions = {true, 800, 600, 50, 1, 240.5, 1, true, false, "sRGB"};
    saved.jpegSaveAdditional = true;
    saved.jpegJpegQuality = 3;
    saved.jpegOptions = {true, 100, 200, 25, 3, 150.0, 0, false, true, "Adobe RGB"};
    saved.watermarkEnabled = true;
    saved.watermarkJpegOnly = true;
    saved.watermarkPosition = 4;
    saved.watermarkFile = "/marks/logo.png";
    const std::string path = home.path() + "/run.kvbp";
    ASSERT_TRUE(saved.SaveTo(path));

    BatchSettings loaded("MyFile.jpg");
    ASSERT_TRUE(loaded.LoadFrom(path));
    saved.stackType = 1;
    // Comparing the two saved texts covers the fields that Save writes. A field that Save left out
    // would be missing from both and go unnoticed, so some values are also compared directly.
    std::string a, b;
    ASSERT_TRUE(saved.Save(a));
    ASSERT_TRUE(loaded.Save(b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(loaded.stackPresetName, saved.stackPresetName);
    EXPECT_EQ(loaded.fileOptions.resolution, 240.5);
    EXPECT_EQ(loaded.jpegOptions.profileName, "Adobe RGB");
    EXPECT_EQ(loaded.GetBatchNamingAt(2)->Text(), loaded.dateText);
    // These keys must be written exactly as spelled here, since a file is read back by the same
    // keys.
    for (const char* key : {"FileFlattenLeyers", "WatermarkPostion", "FileResizeOptions", "JpegProfileOptions"})
        EXPECT_NE(a.find(std::string("<key>") + key + "</key>"), std::string::npos) << key;

    ASSERT_TRUE(loaded.SaveLastUsed());
    // A fresh object is used, so the watermark file can only come from the stored record.
    BatchSettings last;
    ASSERT_TRUE(last.LoadLastUsed());
    EXPECT_EQ(last.watermarkFile, "/marks/logo.png");
}

TEST(BatchSettingsFile, AFailedLoadChangesNothing)
{
    const ScopedTestHome home;
    BatchSettings settings;
    settings.sourceFolder = "/kept";
    // The first input is no property list at all. The second is one, but its root is an array
    // where a dictionary is needed.
    for (const std::string& bytes : {std::string("not a property list"),
                                    std::string("<plist version=\"1.0\"><array/></plist>")})
        EXPECT_FALSE(settings.Load(bytes.data(), bytes.size()));
    EXPECT_FALSE(settings.LoadFrom(home.path() + "/missing.kvbp"));
    EXPECT_EQ(settings.sourceFolder, "/kept");
    // The naming list counts too: a failed load must not leave it emptied or half replaced.
    EXPECT_EQ(settings.CountBatchNamings(), 2u);
}

} // namespace
