// What every action function shares: the suites, the error convention,
// PutLayerID, GetUTF8String and CreateAliasFromPath.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ActionReferenceSuite.h"
#include "HostActionSuites.h"
#include "HostActionSupport.h"
#include "HostChannelActions.h"
#include "HostDocumentQueries.h"
#include "HostHandles.h"
#include "HostLayerActions.h"
#include "ScopedTestHome.h"
#include "support/GoldenCalls.h"

namespace {

// One row of the table: a layer argument and the reference element it has to become, written as
// DescriptorText prints it.
struct PutLayerIDCase {
    int layer;
    const char* element;
};

TEST(HostActionFrame, PutLayerIDTable)
{
    // The rows stand on both sides of each boundary: -1 and 0 divide the target layer from the
    // background layer, 1 and 2 divide the background layer from identifiers. So 1 still gives the
    // 'Bckg' property, while 2 gives id 2.
    const std::vector<PutLayerIDCase> table = {
        {-100, "['Lyr ' 'Ordn' 'Trgt']"}, {-1, "['Lyr ' 'Ordn' 'Trgt']"}, {0, "['Lyr ' prop 'Bckg']"},
        {1, "['Lyr ' prop 'Bckg']"},      {2, "['Lyr ' id 2]"},            {4711, "['Lyr ' id 4711]"},
    };
    RecordingHost host;
    for (const PutLayerIDCase& row : table) {
        SCOPED_TRACE(row.layer);
        // A fresh record for each row; PutLayerID adds to what it is given, so a shared record
        // would also print the elements of earlier rows.
        ActionReferenceRecord reference;
        EXPECT_EQ(PutLayerID(&reference, row.layer), 0);
        EXPECT_EQ(DescriptorText(host.model.stringIDs.Names()).Reference(reference), row.element);
    }
}

TEST(HostActionFrame, PropertyReferencesPutThePropertyBeforeTheLayer)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    unsigned char visible = 0;
    EXPECT_EQ(GetLayerVisible(visible, 0), 0);
    EXPECT_EQ(GetLayerVisible(visible, 1), 0);
    EXPECT_EQ(GetLayerVisible(visible, -1), 0);
    // The container is printed after the '>', so the property has to be put first. Layers 0 and 1
    // give the same text, since both name the background layer.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"get ['Prpr' prop 'Vsbl' > 'Lyr ' prop 'Bckg']",
                                                    "get ['Prpr' prop 'Vsbl' > 'Lyr ' prop 'Bckg']",
                                                    "get ['Prpr' prop 'Vsbl' > 'Lyr ' 'Ordn' 'Trgt']"}));
}

TEST(HostActionFrame, WithoutABasicSuiteEveryFunctionFailsWithMinusOneAndTouchesNothing)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    // From here no suite can be acquired, so each call has to end before it reaches the host. A
    // getter with a preset still writes it: id goes from 5 to 0.
    HostActionSuites::SetBasicSuite(nullptr);
    int id = 5;
    EXPECT_EQ(GetTargetLayerID(id), -1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(SetLayerName("X", 101), -1);
    EXPECT_EQ(SelectAll(), -1);
    EXPECT_TRUE(host.calls.empty());
    // The model is looked at as well as the call list, so a rename carried out without being
    // recorded would show too.
    EXPECT_EQ(host.model.Active().layers[1].name, "Sky");
}

TEST(HostActionFrame, ASuiteTheHostRefusesMakesMinusOne)
{
    // A new host for each suite keeps the refusals apart, so that each -1 can be put down to the
    // one suite named in the trace.
    for (const char* suite : {kPSActionControlSuiteName, kPSActionDescriptorSuiteName, kPSActionReferenceSuiteName}) {
        SCOPED_TRACE(suite);
        RecordingHost host;
        BuildStandardScene(host.model);
        host.RefuseSuite(suite);
        EXPECT_EQ(DeleteLayer(101), -1);
        EXPECT_TRUE(host.CallsOf("play").empty());
    }
    RecordingHost host;
    BuildStandardScene(host.model);
    // The string suite matters just to functions that handle text. GetLayerName has to leave name
    // alone, as it appends after a successful read, and LayerFromBackground has to fail before it
    // plays its event.
    host.RefuseSuite(kASZStringSuiteName);
    std::string name = "kept";
    EXPECT_EQ(GetLayerName(name, 101), -1);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(LayerFromBackground(), -1);
    EXPECT_TRUE(host.CallsOf("play").empty());
}

TEST(HostActionFrame, WithoutADocumentGettersKeepTheirDefaultsAndSettersFail)
{
    // No scene is built, so the model has no document. The host's own code has to come through in
    // place of -1, and the presets differ: -1 for an identifier, 0 for a count or a mode mask.
    RecordingHost host;
    int id = 5, count = 5;
    unsigned mask = 5;
    EXPECT_EQ(GetCurrentDocumentID(id), HostDocumentModel::kNoSuchObject);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(GetLayerCount(count), HostDocumentModel::kNoSuchObject);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetDocumentMode(mask), HostDocumentModel::kNoSuchObject);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(SetLayerVisible(1, 101), HostDocumentModel::kNoSuchObject);
    EXPECT_EQ(SelectNone(), HostDocumentModel::kNoSuchObject);
}

TEST(HostActionFrame, HostCodesComeBackWholeWithTheirSign)
{
    // 0x10000 needs more than 16 bits: cut to a 16-bit error type it would become 0 and pass for
    // success. The positive 1 guards against treating negative codes alone as failures.
    for (const SPErr code : {-128, -25920, 1, 0x10000, kSPBadParameterError}) {
        SCOPED_TRACE(code);
        RecordingHost host;
        BuildStandardScene(host.model);
        host.FailPlay(ZarvelFourCC("Dlt "), code);
        EXPECT_EQ(DeleteLayer(101), code);
        EXPECT_EQ(host.model.Active().layers.size(), 3u);
    }
}

// A descriptor holding text under 'Nm  '.
ActionDescriptorRecord Named(const std::string& text)
{
    ActionDescriptorRecord d;
    d.Put(ZarvelFourCC("Nm  "), typeChar, text);
    return d;
}

TEST(HostActionFrame, GetUTF8StringAppendsToWhatTheOutputHolds)
{
    RecordingHost host;
    ActionDescriptorRecord d = Named("Sky");
    std::string out = "Layer: ";
    EXPECT_EQ(GetUTF8String(&d, ZarvelFourCC("Nm  "), out), 0);
    EXPECT_EQ(out, "Layer: Sky");
    // The descriptor holds 'Nm  ' but no 'Ttl ', so this read fails with kActionFailed, and the
    // text gathered so far has to survive it.
    EXPECT_EQ(GetUTF8String(&d, ZarvelFourCC("Ttl "), out), kActionFailed);
    EXPECT_EQ(out, "Layer: Sky");
}

TEST(HostActionFrame, GetUTF8StringKeepsCharactersOutsideTheBasicPlane)
{
    RecordingHost host;
    const std::string text = "Sunset \xF0\x9F\x8C\x85 \xC3\xA9t\xC3\xA9 \xE6\x97\xA5";  // sunrise emoji, été, 日
    ActionDescriptorRecord d = Named(text);
    std::string out;
    EXPECT_EQ(GetUTF8String(&d, ZarvelFourCC("Nm  "), out), 0);
    EXPECT_EQ(out, text);
}

TEST(HostActionFrame, GetUTF8StringLeavesRoomForTheTerminatorAndAsksForTheSizeCheck)
{
    // The last text has 300 letters and one character outside the basic plane, which takes two
    // UTF-16 units: 302 units, but 304 bytes of UTF-8. A buffer sized by the wrong one of these
    // counts would give a different text.
    for (const std::string& text : {std::string(), std::string("a"), std::string(300, 'x') + "\xF0\x9F\x8C\x85"}) {
        RecordingHost host;
        // The length then leaves out the terminator, so GetUTF8String has to add the room for it.
        // The empty text is the sharpest case: length 0 still needs one unit.
        host.UseZStringLengthWithoutTerminator();
        ActionDescriptorRecord d = Named(text);
        std::string out;
        EXPECT_EQ(GetUTF8String(&d, ZarvelFourCC("Nm  "), out), 0);
        EXPECT_EQ(out, text);
        ASSERT_TRUE(host.lastUnicodeCopy.has_value());
        EXPECT_TRUE(host.lastUnicodeCopy->second);
    }
}

TEST(HostActionFrame, GetUTF8StringRefusesALengthNoNameHas)
{
    RecordingHost host;
    // The two lengths stand on either side of 2^20 = 1048576. One above it is refused before any
    // copy is asked for, hence the empty lastUnicodeCopy; one below it is read.
    ActionDescriptorRecord d = Named(std::string((1u << 20) + 1, 'n'));
    std::string out = "kept";
    EXPECT_EQ(GetUTF8String(&d, ZarvelFourCC("Nm  "), out), -1);
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(host.lastUnicodeCopy.has_value());
    d = Named(std::string((1u << 20) - 1, 'n'));
    EXPECT_EQ(GetUTF8String(&d, ZarvelFourCC("Nm  "), out), 0);
    // The output still holds the four letters of "kept", and the name is appended: 4 + 1048575 =
    // 2^20 + 3.
    EXPECT_EQ(out.size(), (1u << 20) + 3);
}

TEST(HostActionFrame, CreateAliasFromPathNeedsAnExistingFolder)
{
    ScopedTestHome home;
    const std::filesystem::path folder = std::filesystem::path(home.path()) / "pictures";
    std::filesystem::create_directories(folder);
    const int64_t handlesBefore = HostHandles::HandleCount();
    RecordingHost host;
    {
        // The braces end the life of this alias before the handles are counted again at the end of
        // the test.
        AliasHandle alias;
        EXPECT_EQ(CreateAliasFromPath((folder / "new.tif").c_str(), alias.get()), 0);
        std::string path;
        EXPECT_EQ(ResolveAliasPath(alias, path), -43);  // not written yet
        std::ofstream((folder / "new.tif").string()) << "x";
        EXPECT_EQ(ResolveAliasPath(alias, path), 0);
        // Compared in canonical form, since the temporary folder may be reached through a symbolic
        // link.
        EXPECT_EQ(path, std::filesystem::canonical(folder / "new.tif").string());
    }
    Handle alias = nullptr;
    // These four have no usable file name or no absolute start, and give -1: a relative path,
    // null, a trailing slash and "..". The two after them fail on the folder: -43 when it is
    // missing, -120 when the parent is a file. The last relies on new.tif having been written
    // above.
    EXPECT_EQ(CreateAliasFromPath("new.tif", alias), -1);
    EXPECT_EQ(CreateAliasFromPath(nullptr, alias), -1);
    EXPECT_EQ(CreateAliasFromPath((folder.string() + "/").c_str(), alias), -1);
    EXPECT_EQ(CreateAliasFromPath((folder / "..").c_str(), alias), -1);
    EXPECT_EQ(CreateAliasFromPath((folder / "missing" / "new.tif").c_str(), alias), -43);
    EXPECT_EQ(CreateAliasFromPath((folder / "new.tif" / "inside.tif").c_str(), alias), -120);
    EXPECT_EQ(alias, nullptr);
    EXPECT_EQ(HostHandles::HandleCount(), handlesBefore);
}

TEST(HostActionFrame, AnAliasHandleOfNoUsablePathIsRefused)
{
    RecordingHost host;
    std::string path = "kept";
    // An empty handle, a relative path, a path with a zero byte inside and one of 5000 bytes. The
    // length 7 is passed because a string made from the bare literal would end at the zero byte.
    for (const std::string& bytes : {std::string(), std::string("relative/file"), std::string("/tmp\0/x", 7),
                                     std::string(5000, '/')}) {
        Handle h = HostHandles::NewWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(ResolveAliasPath(h, path), -1);
        HostHandles::Dispose(h);
    }
    EXPECT_EQ(ResolveAliasPath(nullptr, path), -1);
    EXPECT_EQ(path, "kept");
}

TEST(HostActionFrame, TheTemporaryChannelHasItsName)
{
    // The document tests spell this name out in their expected calls, so a change of the constant
    // has to be made there as well.
    EXPECT_STREQ(kTempChannelName, "__Kalvone_Temp__");
}

}  // namespace
