// The document functions: what they play and get, the orders of the
// multi-event ones, and what they leave in the host.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "HostActionSupport.h"
#include "HostDocumentActions.h"
#include "HostDocumentQueries.h"
#include "HostHandles.h"
#include "ScopedTestHome.h"
#include "support/GoldenCalls.h"

namespace {

constexpr SPErr kNoSuchObject = HostDocumentModel::kNoSuchObject;

// The text of a property read as the host records it. The container defaults to the active
// document; another document or the application is passed in. "'Dpth'" alone gives "get ['Prpr'
// prop 'Dpth' > 'Dcmn' 'Ordn' 'Trgt']".
std::string GetOf(const std::string& property, const std::string& container = "'Dcmn' 'Ordn' 'Trgt'")
{
    return "get ['Prpr' prop " + property + " > " + container + "]";
}

// Has to stay above the strings built from it: constants of one file that need run-time
// initialisation get it in the order of their definition.
const std::string kTempChannel = "['Chnl' name \"__Kalvone_Temp__\"]";
// Stores the selection as a channel under the temporary name. A resize or duplicate carries the
// selection over in this form, then sets the selection from the channel and deletes it.
const std::string kCopySelection =
    "play 'Dplc' mode 2 {'null': #Act ['Chnl' prop 'fsel'], 'Nm  ': TEXT \"__Kalvone_Temp__\"}";
const std::string kRestoreSelection = "play 'setd' mode 2 {'null': #Act ['Chnl' prop 'fsel'], 'T   ': #Act " + kTempChannel + "}";
const std::string kDeleteChannel = "play 'Dlt ' mode 2 {'null': #Act " + kTempChannel + "}";

// as brings its own trailing comma and flags its own leading one, so either can be empty without
// leaving a stray comma. The keys in between go with every save expected here.
std::string Save(const std::string& as, const std::string& path, const std::string& flags)
{
    return "play 'save' mode 2 {" + as + "'In  ': alis \"" + path + "\", 'Cpy ': bool true, 'LwCs': bool true" +
           flags + "}";
}

// Pins the exact events and their order for each document function, on the standard scene unless a
// row alters it. A changed order fails here even when the host would end in the same state, so the
// later tests can look at results alone.
TEST(HostDocumentActions, GoldenTable)
{
    // The two keys follow the save flags: bit 0 is 'EmbP' and bit 1 is 'Lyrs'. Flags 1 give this
    // text, 2 the reverse and 3 both true, while kSaveFlagsHostDefaults leaves both keys out.
    const std::string keepBoth = ", 'Lyrs': bool false, 'EmbP': bool true";
    // A row may end with the expected result and a change to the scene. OpenDocument counts the
    // documents before and after its event. A save in the document's own format names 'BMPF' when
    // the format reads exactly "BMP"; for "BMP file" or another format, 'As  ' is left out. In the
    // resize without a selection, the failed copy is taken as "nothing selected": the result stays
    // 0, and neither the restore nor the deletion is played. DuplicateDocument goes from the
    // source, 500, to its copy, 502, and back to carry the selection over.
    ExpectGoldenCalls({
        {"GetImageDepth", [] { int d = 0; return GetImageDepth(d); }, {GetOf("'Dpth'")}},
        {"GetIsDirty", [] { unsigned char d = 0; return GetIsDirty(d); }, {GetOf("'IsDr'")}},
        {"GetDocumentHasSelection", [] { unsigned char s = 0; return GetDocumentHasSelection(s); },
         {GetOf("'fsel'")}},
        {"GetDocumentFormat", [] { std::string f; return GetDocumentFormat(f); }, {GetOf("'Fmt '")}},
        {"GetCurrentDocumentID", [] { int id = 0; return GetCurrentDocumentID(id); }, {GetOf("'DocI'")}},
        {"GetDocumentID(2)", [] { int id = 0; return GetDocumentID(2, id); }, {GetOf("'DocI'", "'Dcmn' index 2")}},
        {"GetDocumentCount", [] { int n = 0; return GetDocumentCount(n); }, {GetOf("'NmbD'", "'capp' 'Ordn' 'Trgt'")}},
        {"GetDocumentPath (never saved)", [] { std::string p; return GetDocumentPath(p); }, {GetOf("'FilR'")},
         kActionFailed},
        {"GetDocumentMode", [] { unsigned m = 0; return GetDocumentMode(m); }, {GetOf("'Md  '"), GetOf("'Dpth'")}},
        {"GetDocumentSize", [] { int w = 0, h = 0; double r = 0; return GetDocumentSize(w, h, r); },
         {GetOf("'Rslt'"), GetOf("'Wdth'"), GetOf("'Hght'")}},
        {"SetImageDepth(16)", [] { return SetImageDepth(16); }, {"play 'CnvM' mode 2 {'Dpth': long 16}"}},
        {"CloseDocument", [] { return CloseDocument(); }, {"play 'Cls ' mode 2 {'Svng': enum 'YsN ' 'N   '}"}},
        {"NewDocument(640, 480, 8, 'RGBM', 'Wht ')",
         [] { return NewDocument(640, 480, 8, ZarvelFourCC("RGBM"), ZarvelFourCC("Wht ")); },
         {"play 'Mk  ' mode 2 {'Nw  ': Objc 'Dcmn' {'Md  ': type 'RGBM', 'Wdth': UntF '#Rlt' 640, "
          "'Hght': UntF '#Rlt' 480, 'Rslt': UntF '#Rsl' 72, 'Fl  ': enum 'Fl  ' 'Wht ', 'Dpth': long 8}}"}},
        {"SetCurrentDocumentID(501)", [] { return SetCurrentDocumentID(501); },
         {"play 'slct' mode 2 {'null': #Act ['Dcmn' id 501]}"}},
        {"OpenDocument(\"/tmp/new.tif\")", [] { return OpenDocument("/tmp/new.tif"); },
         {GetOf("'NmbD'", "'capp' 'Ordn' 'Trgt'"), "play 'Opn ' mode 2 {'null': alis \"/tmp/new.tif\"}",
          GetOf("'NmbD'", "'capp' 'Ordn' 'Trgt'")}},
        {"SaveDocument TIFF", [] { return SaveDocument("/tmp/out.tif", kSaveFormatTIFF, 1, 1); },
         {Save("'As  ': Objc 'TIFF' {'BytO': enum 'Pltf' 'Mcnt', 'LZWC': bool true}, ", "/tmp/out.tif", keepBoth)}},
        {"SaveDocument JPEG", [] { return SaveDocument("/tmp/out.jpg", kSaveFormatJPEG, 12, 1); },
         {"play 'CnvM' mode 2 {'Dpth': long 8}",
          Save("'As  ': Objc 'JPEG' {'EQlt': long 12, 'MttC': enum 'MttC' 'None'}, ", "/tmp/out.jpg", keepBoth)}},
        {"SaveDocument PSD", [] { return SaveDocument("/tmp/out.psd", kSaveFormatLayered, 0, 3); },
         {"id \"maximizeCompatibility\"",
          Save("'As  ': Objc 'Pht3' {\"maximizeCompatibility\": bool true}, ", "/tmp/out.psd",
               ", 'Lyrs': bool true, 'EmbP': bool true")}},
        {"SaveDocument BMP", [] { return SaveDocument("/tmp/out.bmp", kSaveFormatBMP, 0, 0); },
         {Save("'As  ': Objc 'BMPF' {}, ", "/tmp/out.bmp", ", 'Lyrs': bool false, 'EmbP': bool false")}},
        {"SaveDocument own format of a BMP",
         [] { return SaveDocument("/tmp/out.bmp", kSaveFormatOwn, 0, kSaveFlagsHostDefaults); },
         {GetOf("'Fmt '"), Save("'As  ': Objc 'BMPF' {}, ", "/tmp/out.bmp", "")}, 0,
         [](HostDocumentModel& m) { m.Active().format = "BMP"; }},
        {"SaveDocument own format", [] { return SaveDocument("/tmp/out.tif", kSaveFormatOwn, 0, kSaveFlagsHostDefaults); },
         {GetOf("'Fmt '"), Save("", "/tmp/out.tif", "")}},
        {"SaveDocument own format of a BMP file", [] { return SaveDocument("/tmp/out.bmp", kSaveFormatOwn, 0, 2); },
         {GetOf("'Fmt '"), Save("", "/tmp/out.bmp", ", 'Lyrs': bool true, 'EmbP': bool false")}, 0,
         [](HostDocumentModel& m) { m.Active().format = "BMP file"; }},
        {"ResizeDocument(50, 40, 300)", [] { return ResizeDocument(50, 40, 300.0); },
         {kCopySelection, "id \"scaleStyles\"",
          "play 'ImgS' mode 2 {'Wdth': UntF '#Pxl' 50, 'Hght': UntF '#Pxl' 40, 'Rslt': UntF '#Rsl' 300, "
          "\"scaleStyles\": bool true, 'Intr': enum 'Intp' 'Bcbc'}",
          kRestoreSelection, kDeleteChannel}},
        {"ResizeDocument without a selection", [] { return ResizeDocument(50, 40, 300.0); },
         {kCopySelection, "id \"scaleStyles\"",
          "play 'ImgS' mode 2 {'Wdth': UntF '#Pxl' 50, 'Hght': UntF '#Pxl' 40, 'Rslt': UntF '#Rsl' 300, "
          "\"scaleStyles\": bool true, 'Intr': enum 'Intp' 'Bcbc'}"},
         0, [](HostDocumentModel& m) { m.Active().selection = false; }},
        {"DuplicateDocument", [] { return DuplicateDocument(); },
         {GetOf("'DocI'"), "play 'Dplc' mode 2 {'null': #Act ['Dcmn' 'Ordn' 'Trgt']}", GetOf("'DocI'"),
          "play 'slct' mode 2 {'null': #Act ['Dcmn' id 500]}",
          "play 'Dplc' mode 2 {'null': #Act ['Chnl' prop 'fsel'], 'T   ': #Act ['Dcmn' id 502], "
          "'Nm  ': TEXT \"__Kalvone_Temp__\"}",
          "play 'slct' mode 2 {'null': #Act ['Dcmn' id 502]}", kRestoreSelection, kDeleteChannel}},
    });
}

// A recording host that has the standard scene from the start. photo() is the first document,
// identifier 500, active until a test changes that; it is fetched anew at each call, so it still
// holds after documents were added.
struct SceneHost : RecordingHost {
    SceneHost() { BuildStandardScene(model); }
    ModelDocument& photo() { return model.documents.at(0); }
    // Looks through all documents and not just the active one, since DuplicateDocument works on
    // two and a leftover channel could be in either.
    bool AnyTempChannel() const
    {
        return std::any_of(model.documents.begin(), model.documents.end(),
                           [&](const ModelDocument& d) { return model.HasChannel(d, kTempChannelName); });
    }
};

TEST(HostDocumentActions, ResizeKeepsTheSelectionAndLeavesNoTemporaryChannel)
{
    // The selection is there before the resize, so it can be true afterwards only if the calls
    // left it or brought it back.
    SceneHost host;
    EXPECT_EQ(ResizeDocument(50, 40, 300.0), 0);
    EXPECT_EQ(host.photo().width, 50);
    EXPECT_EQ(host.photo().height, 40);
    EXPECT_TRUE(host.photo().selection);
    EXPECT_FALSE(host.AnyTempChannel());
}

TEST(HostDocumentActions, AFailedResizeStillRemovesTheTemporaryChannel)
{
    SceneHost host;
    // The selection has already been stored when the resize fails, so the channel exists and has
    // to be deleted. The deletion succeeds, yet -108 is what comes back: a later success must not
    // hide the earlier failure.
    host.FailPlay(ZarvelFourCC("ImgS"), -108);
    EXPECT_EQ(ResizeDocument(50, 40, 300.0), -108);
    EXPECT_FALSE(host.AnyTempChannel());
    EXPECT_EQ(host.CallsOf("play").back(), kDeleteChannel);
    // The width the scene was built with.
    EXPECT_EQ(host.photo().width, 100);
}

TEST(HostDocumentActions, ResizeReportsAFailedRestoreAndStillDeletesTheChannel)
{
    SceneHost host;
    // The restore is the step after the resize. Its failure is reported, but must not end the call
    // before the channel is deleted.
    host.FailPlay(ZarvelFourCC("setd"), -7);
    EXPECT_EQ(ResizeDocument(50, 40, 300.0), -7);
    EXPECT_FALSE(host.AnyTempChannel());
}

TEST(HostDocumentActions, ResizeStopsAtAFailedSelectionCopy)
{
    SceneHost host;
    // A copy that fails although there is a selection ends the call, with nothing resized and no
    // channel to delete. This is the counterpart of the golden row without a selection, where the
    // resize goes on.
    host.FailPlay(ZarvelFourCC("Dplc"), -9);
    EXPECT_EQ(ResizeDocument(50, 40, 300.0), -9);
    EXPECT_EQ(host.CallsOf("play").size(), 1u);
}

TEST(HostDocumentActions, DuplicateLeavesTheCopyActiveWithTheSelectionAndNoTemporaryChannel)
{
    SceneHost host;
    EXPECT_EQ(DuplicateDocument(), 0);
    // The scene holds two documents, 500 and 501, so the copy is the third and gets 502.
    ASSERT_EQ(host.model.documents.size(), 3u);
    const ModelDocument& copy = host.model.Active();
    EXPECT_EQ(copy.id, 502);
    EXPECT_TRUE(copy.selection);
    EXPECT_FALSE(host.AnyTempChannel());
    // The source keeps its four channels: the temporary one is made in the copy, through the 'T
    // ' reference.
    EXPECT_EQ(host.photo().channels.size(), 4u);
}

TEST(HostDocumentActions, DuplicateWithoutASelectionMakesAPlainCopy)
{
    SceneHost host;
    host.photo().selection = false;
    EXPECT_EQ(DuplicateDocument(), 0);
    EXPECT_EQ(host.model.Active().id, 502);
    EXPECT_FALSE(host.model.Active().selection);
    // The duplicate, the return to the source, the attempt to copy the selection and the step to
    // the copy. With a selection the restore and the deletion follow, which makes six.
    EXPECT_TRUE(host.CallsOf("play").size() == 4u);
}

// One step of DuplicateDocument to fail. occurrence counts from 1 among the calls with the same
// code, because some codes come twice: 'Dplc' duplicates first the document and then the
// selection.
struct DuplicateFailure {
    const char* step;
    bool get;  // a failing get, else a failing play
    const char* code;
    int occurrence;
};

TEST(HostDocumentActions, ADuplicateThatFailsClosesItsCopyAndReturnsToTheSource)
{
    // The rows follow the order of the steps once the copy exists. The first is the hardest to
    // undo: the copy is open, but its identifier could not be read. 'DocI' fails at its second
    // read there, as the first is that of the source.
    const std::vector<DuplicateFailure> table = {
        {"reading the copy's identifier", true, "DocI", 2},
        {"making the source active", false, "slct", 1},
        {"copying the selection", false, "Dplc", 2},
        {"making the copy active", false, "slct", 2},
        {"restoring the selection", false, "setd", 1},
        {"deleting the temporary channel", false, "Dlt ", 1},
    };
    for (const DuplicateFailure& row : table) {
        SCOPED_TRACE(row.step);
        SceneHost host;
        // The cast gives back the five-character array that ZarvelFourCC takes, so each code in
        // the table has to be four characters long, with "Dlt " keeping its blank.
        const uint32_t code = ZarvelFourCC(*reinterpret_cast<const char(*)[5]>(row.code));
        if (row.get)
            host.FailGet(code, -4242, row.occurrence);
        else
            host.FailPlay(code, -4242, row.occurrence);
        // The code of the failed step, not that of the closing and selecting that follow it. Two
        // documents with 500 active is the state before the call.
        EXPECT_EQ(DuplicateDocument(), -4242);
        EXPECT_EQ(host.model.documents.size(), 2u);
        EXPECT_EQ(host.model.Active().id, 500);
        EXPECT_FALSE(host.AnyTempChannel());
    }
    // The duplicate itself failing makes no copy to close.
    SceneHost host;
    // Here the first 'Dplc' fails. Closing a document now would close one of the user's, so no
    // further event may be played.
    host.FailPlay(ZarvelFourCC("Dplc"), -5, 1);
    EXPECT_EQ(DuplicateDocument(), -5);
    EXPECT_EQ(host.CallsOf("play").size(), 1u);
}

// A small file of that name in the test's home.
std::string WriteFile(const ScopedTestHome& home, const std::string& name)
{
    const std::string file = home.path() + '/' + name;
    std::ofstream(file) << "x";
    return file;
}

TEST(HostDocumentActions, OpenReportsAFileThatOpenedNothingNew)
{
    ScopedTestHome home;
    const std::string file = WriteFile(home, "photo.tif");
    // Each alias made for the host is a handle. The count is taken before the first one and has to
    // be the same after the successes and the failures below.
    const int64_t handles = HostHandles::HandleCount();
    SceneHost host;
    EXPECT_EQ(OpenDocument(file.c_str()), 0);
    EXPECT_EQ(host.model.documents.size(), 3u);
    EXPECT_EQ(host.model.Active().path, std::filesystem::canonical(file).string());
    // The event itself brings no error for a file that is already open; the document count gives
    // it away. It rose from 2 to 3 at the first call and stays at 3 now, which becomes -1.
    EXPECT_EQ(OpenDocument(file.c_str()), -1);
    EXPECT_EQ(host.model.documents.size(), 3u);
    // Fails while the alias is made, since the folder is missing; the host is not asked to open
    // anything.
    EXPECT_EQ(OpenDocument((home.path() + "/missing/photo.tif").c_str()), -43);
    EXPECT_EQ(OpenDocument(nullptr), -1);
    host.FailPlay(ZarvelFourCC("Opn "), -39);
    // other.tif doesn't exist, but its folder does, which is enough for an alias. So the call gets
    // as far as the event and returns its -39.
    EXPECT_EQ(OpenDocument((home.path() + "/other.tif").c_str()), -39);
    EXPECT_EQ(HostHandles::HandleCount(), handles);
}

TEST(HostDocumentActions, SaveReleasesItsAliasOnEveryPath)
{
    const int64_t handles = HostHandles::HandleCount();
    SceneHost host;
    EXPECT_EQ(SaveDocument("/tmp/out.tif", kSaveFormatTIFF, 0, 1), 0);
    // Stays in force for the next two saves. The relative path still answers -1 and not -34, which
    // shows that it was refused before the event.
    host.FailPlay(ZarvelFourCC("save"), -34);
    EXPECT_EQ(SaveDocument("/tmp/out.tif", kSaveFormatTIFF, 0, 1), -34);
    EXPECT_EQ(SaveDocument("out.tif", kSaveFormatTIFF, 0, 1), -1);
    EXPECT_EQ(HostHandles::HandleCount(), handles);
}

// The input of one save and the two parts of its event that depend on it: options is the text of
// the format's object, flagKeys the keys at the end.
struct SaveOptionCase {
    unsigned format, option, flags;
    std::string options, flagKeys;
};

TEST(HostDocumentActions, SaveOptionsFollowTheFormatOptionAndFlags)
{
    // For TIFF, bit 0 of the option is the LZW key: 0 and 6 (binary 110) give false, 7 (111) gives
    // true. JPEG passes the option on as the quality, unchanged even at 80. A format without
    // options of its own, as the last row, gets an empty object and its option has no effect.
    const std::vector<SaveOptionCase> table = {
        {kSaveFormatTIFF, 0, 1, "{'BytO': enum 'Pltf' 'Mcnt', 'LZWC': bool false}", ", 'Lyrs': bool false, 'EmbP': bool true"},
        {kSaveFormatTIFF, 6, 2, "{'BytO': enum 'Pltf' 'Mcnt', 'LZWC': bool false}", ", 'Lyrs': bool true, 'EmbP': bool false"},
        {kSaveFormatTIFF, 7, kSaveFlagsHostDefaults, "{'BytO': enum 'Pltf' 'Mcnt', 'LZWC': bool true}", ""},
        {kSaveFormatJPEG, 80, 0, "{'EQlt': long 80, 'MttC': enum 'MttC' 'None'}", ", 'Lyrs': bool false, 'EmbP': bool false"},
        {ZarvelFourCC("PNGF"), 3, 3, "{}", ", 'Lyrs': bool true, 'EmbP': bool true"},
    };
    for (const SaveOptionCase& row : table) {
        SceneHost host;
        EXPECT_EQ(SaveDocument("/tmp/out", row.format, row.option, row.flags), 0);
        // The last event, because a JPEG save plays the conversion to 8 bits before it.
        EXPECT_EQ(host.CallsOf("play").back(),
                  Save("'As  ': Objc " + host.Text(row.format) + ' ' + row.options + ", ", "/tmp/out", row.flagKeys));
    }
}

TEST(HostDocumentActions, AJPEGSaveConvertsTo8BitsFirstAndStopsWhenThatFails)
{
    SceneHost host;
    host.photo().depth = 16;
    EXPECT_EQ(SaveDocument("/tmp/out.jpg", kSaveFormatJPEG, 10, 1), 0);
    // The conversion is done to the open document itself and stays after the save, although the
    // file is saved as a copy.
    EXPECT_EQ(host.photo().depth, 8);
    host.FailPlay(ZarvelFourCC("CnvM"), -20);
    // Cleared so that the count below covers the second save alone: one event, the failed
    // conversion, and no save after it.
    host.calls.clear();
    EXPECT_EQ(SaveDocument("/tmp/out.jpg", kSaveFormatJPEG, 10, 1), -20);
    EXPECT_EQ(host.CallsOf("play").size(), 1u);
}

// The units and values the host reports, and what GetDocumentSize has to make of them. Where
// result is -1, outWidth and outHeight are the values the caller passed in.
struct SizeCase {
    uint32_t resolutionUnit = ZarvelFourCC("#Rsl");
    uint32_t sizeUnit;
    double resolution, width, height;
    int result, outWidth, outHeight;
};

TEST(HostDocumentActions, DocumentSizeInPixels)
{
    const uint32_t pixels = ZarvelFourCC("#Pxl"), points = ZarvelFourCC("#Rlt");
    // Points are converted by the resolution: 720 x 300 / 72 = 3000 and 72 x 300 / 72 = 300.
    // Pixels are just rounded, 100.4 to 100 and 99.5 to 100. Percent as a size unit and a
    // resolution in another unit are refused. So is a width of 1e300, which no int can hold; the
    // height of 5 would fit but isn't written either.
    const std::vector<SizeCase> table = {
        {ZarvelFourCC("#Rsl"), points, 300, 720, 72, 0, 3000, 300},
        {ZarvelFourCC("#Rsl"), pixels, 72, 100.4, 99.5, 0, 100, 100},
        {ZarvelFourCC("#Rsl"), ZarvelFourCC("#Prc"), 72, 100, 100, -1, -5, -5},
        {ZarvelFourCC("#Pxl"), pixels, 72, 100, 100, -1, -5, -5},
        {ZarvelFourCC("#Rsl"), pixels, 72, 1e300, 5, -1, -5, -5},
    };
    for (const SizeCase& row : table) {
        SCOPED_TRACE(row.width);
        SceneHost host;
        host.photo().resolutionUnit = row.resolutionUnit;
        host.photo().sizeUnit = row.sizeUnit;
        host.photo().resolution = row.resolution;
        host.photo().width = row.width;
        host.photo().height = row.height;
        // A value no row expects as a size, so that an untouched output can be told from a written
        // one.
        int width = -5, height = -5;
        double resolution = 0;
        EXPECT_EQ(GetDocumentSize(width, height, resolution), row.result);
        EXPECT_EQ(width, row.outWidth);
        EXPECT_EQ(height, row.outHeight);
        // Holds for the refused rows too: the resolution is read first and written even when the
        // size then fails.
        EXPECT_EQ(resolution, row.resolution);
    }
}

// A document mode and depth with the mask expected for them, either one bit or 0.
struct ModeCase {
    const char* mode;
    int depth;
    unsigned mask;
};

TEST(HostDocumentActions, DocumentModeTable)
{
    // The same mode takes another bit at each depth: RGB is bit 3 at 8, bit 11 at 16 and bit 16 at
    // 32. A depth of 15 still counts as 8, so it gives bit 3. Modes and depths without a bit, such
    // as indexed colour, 32-bit CMYK or a depth of 64, answer 0 as a success.
    const std::vector<ModeCase> table = {
        {"Gryc", 8, 1u << 1},   {"RGBC", 8, 1u << 3},   {"ECMY", 8, 1u << 4},   {"Dtn ", 8, 1u << 8},
        {"LbCl", 8, 1u << 9},   {"Gryc", 16, 1u << 10}, {"RGBC", 16, 1u << 11}, {"LbCl", 16, 1u << 12},
        {"ECMY", 16, 1u << 13}, {"Dtn ", 16, 1u << 15}, {"RGBC", 32, 1u << 16}, {"Gryc", 32, 1u << 17},
        {"RGBC", 15, 1u << 3},  {"IndC", 8, 0},         {"BtmM", 1, 0},         {"MltC", 8, 0},
        {"ECMY", 32, 0},        {"LbCl", 32, 0},        {"RGBC", 0, 0},         {"RGBC", 64, 0},
    };
    for (const ModeCase& row : table) {
        SCOPED_TRACE(std::string(row.mode) + ' ' + std::to_string(row.depth));
        SceneHost host;
        host.photo().mode = ZarvelFourCC(*reinterpret_cast<const char(*)[5]>(row.mode));
        host.photo().depth = row.depth;
        // Not 0 at the start, so that a mask of 0 has to be written and can't be left over.
        unsigned mask = 77;
        EXPECT_EQ(GetDocumentMode(mask), 0);
        EXPECT_EQ(mask, row.mask);
    }
}

TEST(HostDocumentActions, DocumentPropertiesAndIdentifiers)
{
    SceneHost host;
    host.photo().dirty = true;
    host.photo().depth = 16;
    // Longer than the 255 bytes that GetDocumentFormat returns; the rest is cut off without an
    // error.
    host.photo().format = std::string(300, 'F');
    unsigned char flag = 0;
    EXPECT_EQ(GetIsDirty(flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetDocumentHasSelection(flag), 0);
    EXPECT_EQ(flag, 1);
    int value = 0;
    EXPECT_EQ(GetImageDepth(value), 0);
    EXPECT_EQ(value, 16);
    std::string format = "old";
    EXPECT_EQ(GetDocumentFormat(format), 0);
    EXPECT_EQ(format, std::string(255, 'F'));
    EXPECT_EQ(GetDocumentCount(value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(GetDocumentID(2, value), 0);
    EXPECT_EQ(value, 501);
    // One past the last index, as the scene has two documents. The host's code comes back, and the
    // 501 of the call before gives way to the preset -1.
    EXPECT_EQ(GetDocumentID(3, value), kNoSuchObject);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(SetCurrentDocumentID(501), 0);
    EXPECT_EQ(GetCurrentDocumentID(value), 0);
    EXPECT_EQ(value, 501);
    // Closes the active document, now 501, and leaves 500.
    EXPECT_EQ(CloseDocument(), 0);
    EXPECT_EQ(host.model.documents.size(), 1u);
}

TEST(HostDocumentActions, DocumentPathOfASavedFile)
{
    ScopedTestHome home;
    const std::string file = WriteFile(home, "saved.tif");
    const int64_t handles = HostHandles::HandleCount();
    SceneHost host;
    // The host answers with an alias of this path, which is resolved against the disk; a made-up
    // path would not do for the first half of the test.
    host.photo().path = file;
    std::string path = "old";
    EXPECT_EQ(GetDocumentPath(path), 0);
    EXPECT_EQ(path, file);
    // With the file gone the alias no longer resolves. The call returns -43, and path, which has
    // no preset, keeps its text.
    std::filesystem::remove(file);
    path = "old";
    EXPECT_EQ(GetDocumentPath(path), -43);
    EXPECT_EQ(path, "old");
    // The alias is released both after the path was read and after it failed to resolve.
    EXPECT_EQ(HostHandles::HandleCount(), handles);
}

}  // namespace
