// The selection and channel functions.

#include <gtest/gtest.h>

#include "HostChannelActions.h"
#include "support/GoldenCalls.h"

namespace {

// The reference to the selection, which the host treats as the 'fsel' property of a channel;
// SelectNone and SelectAll differ only in the value they set it to.
const std::string kSelection = "'null': #Act ['Chnl' prop 'fsel']";

TEST(HostChannelActions, GoldenTable)
{
    // Each row pairs a call with the full list of host calls it has to make, in order. Of the
    // names given to SelectChannel, just the exact "RGB" becomes the composite channel; "rgb" and
    // "RGB " differ in case or length and are looked up by name. A null name for NewChannel leaves
    // 'Nm  ' out instead of sending an empty text, and channel indexes go to the host unchanged.
    ExpectGoldenCalls({
        {"PasteImage", [] { return PasteImage(); }, {"play 'past' mode 2 {'AntA': enum 'Annt' 'Anno'}"}},
        {"SelectNone", [] { return SelectNone(); },
         {"play 'setd' mode 2 {" + kSelection + ", 'T   ': enum 'Ordn' 'None'}"}},
        {"SelectAll", [] { return SelectAll(); }, {"play 'setd' mode 2 {" + kSelection + ", 'T   ': enum 'Ordn' 'Al  '}"}},
        {"SelectImageChannels", [] { return SelectImageChannels(); },
         {"get ['Prpr' prop 'Md  ' > 'Dcmn' 'Ordn' 'Trgt']", "get ['Prpr' prop 'Dpth' > 'Dcmn' 'Ordn' 'Trgt']",
          "play 'slct' mode 2 {'null': #Act ['Chnl' 'Chnl' 'RGB '], 'MkVs': bool true}"}},
        {"NewChannel(\"Mask\")", [] { return NewChannel("Mask"); },
         {"play 'Mk  ' mode 2 {'Nw  ': Objc 'Chnl' {'Nm  ': TEXT \"Mask\"}}"}},
        {"NewChannel(null)", [] { return NewChannel(nullptr); }, {"play 'Mk  ' mode 2 {'Nw  ': Objc 'Chnl' {}}"}},
        {"DeleteChannel(4)", [] { return DeleteChannel(4); }, {"play 'Dlt ' mode 2 {'null': #Act ['Chnl' index 4]}"}},
        {"SelectChannel(\"RGB\")", [] { return SelectChannel("RGB"); },
         {"play 'slct' mode 2 {'null': #Act ['Chnl' 'Chnl' 'RGB ']}"}},
        {"SelectChannel(\"rgb\")", [] { return SelectChannel("rgb"); },
         {"play 'slct' mode 2 {'null': #Act ['Chnl' name \"rgb\"]}"}},
        {"SelectChannel(\"RGB \")", [] { return SelectChannel("RGB "); },
         {"play 'slct' mode 2 {'null': #Act ['Chnl' name \"RGB \"]}"}},
        {"SelectChannel(\"Red\")", [] { return SelectChannel("Red"); },
         {"play 'slct' mode 2 {'null': #Act ['Chnl' name \"Red\"]}"}},
        {"SelectChannel(2)", [] { return SelectChannel(2); }, {"play 'slct' mode 2 {'null': #Act ['Chnl' index 2]}"}},
        {"GetTargetChannel", [] { std::string n; return GetTargetChannel(n); },
         {"get ['Prpr' prop 'ChnN' > 'Chnl' 'Ordn' 'Trgt']"}},
        {"GetChannelCount", [] { int n = 0; return GetChannelCount(n); },
         {"get ['Prpr' prop 'NmbO' > 'Dcmn' 'Ordn' 'Trgt']"}},
    });
}

// A document mode and depth, with the text of the channel element that SelectImageChannels has to
// select for them.
struct CompositeCase {
    const char* mode;
    int depth;
    std::string channel;
};

TEST(HostChannelActions, ImageChannelsAreTheCompositeOfTheMode)
{
    // Grey, RGB, CMYK and Lab have a composite channel of their own, the same at each depth
    // listed. Duotone and indexed colour have none here and are selected by index 0.
    const std::vector<CompositeCase> table = {
        {"Gryc", 8, "'Chnl' 'Chnl' 'Blck'"}, {"Gryc", 16, "'Chnl' 'Chnl' 'Blck'"}, {"Gryc", 32, "'Chnl' 'Chnl' 'Blck'"},
        {"RGBC", 16, "'Chnl' 'Chnl' 'RGB '"}, {"RGBC", 32, "'Chnl' 'Chnl' 'RGB '"}, {"ECMY", 8, "'Chnl' 'Chnl' 'CMYK'"},
        {"ECMY", 16, "'Chnl' 'Chnl' 'CMYK'"}, {"LbCl", 8, "'Chnl' 'Chnl' 'Lab '"}, {"LbCl", 16, "'Chnl' 'Chnl' 'Lab '"},
        {"Dtn ", 8, "'Chnl' index 0"},       {"Dtn ", 16, "'Chnl' index 0"},       {"IndC", 8, "'Chnl' index 0"},
    };
    for (const CompositeCase& row : table) {
        SCOPED_TRACE(std::string(row.mode) + ' ' + std::to_string(row.depth));
        RecordingHost host;
        BuildStandardScene(host.model);
        // ZarvelFourCC takes an array of five characters, while the table holds a pointer, hence
        // the cast. A mode in the table has to be four characters long, so "Dtn " needs its blank.
        host.model.Active().mode = ZarvelFourCC(*reinterpret_cast<const char(*)[5]>(row.mode));
        host.model.Active().depth = row.depth;
        EXPECT_EQ(SelectImageChannels(), 0);
        EXPECT_EQ(host.CallsOf("play"),
                  std::vector<std::string>{"play 'slct' mode 2 {'null': #Act [" + row.channel + "], 'MkVs': bool true}"});
    }
    RecordingHost host;
    BuildStandardScene(host.model);
    // The depth is read after the mode and before the selection, so its failure has to end the
    // call with no event played.
    host.FailGet(ZarvelFourCC("Dpth"), -90);
    EXPECT_EQ(SelectImageChannels(), -90);
    EXPECT_TRUE(host.CallsOf("play").empty());
}

TEST(HostChannelActions, SelectionFollowsSelectAllAndNone)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    // The scene starts with a selection, so SelectNone comes first; that way each of the two calls
    // has to change the state.
    EXPECT_EQ(SelectNone(), 0);
    EXPECT_FALSE(host.model.Active().selection);
    EXPECT_EQ(SelectAll(), 0);
    EXPECT_TRUE(host.model.Active().selection);
}

TEST(HostChannelActions, TargetChannelReplacesTheNameAndChannelsAreCounted)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    // Target channels count from 1: 2 is the entry channels[1], "Red", the one replaced by a long
    // name below.
    host.model.Active().targetChannel = 2;
    std::string name = "old text";
    EXPECT_EQ(GetTargetChannel(name), 0);
    EXPECT_EQ(name, "Red");
    host.model.Active().channels[1] = std::string(400, 'c');
    EXPECT_EQ(GetTargetChannel(name), 0);
    // The name replaces what the string held and is cut to 255 bytes, here from 400.
    EXPECT_EQ(name, std::string(255, 'c'));
    int count = 9;
    EXPECT_EQ(NewChannel("Mask"), 0);
    EXPECT_EQ(GetChannelCount(count), 0);
    // The scene's four channels and the new one.
    EXPECT_EQ(count, 5);
    // Two different codes show that each getter reports its own read. On failure the count falls
    // back to its preset 0, while the name, which has none, is kept.
    host.FailGet(ZarvelFourCC("NmbO"), -91);
    host.FailGet(ZarvelFourCC("ChnN"), -92);
    name = "kept";
    EXPECT_EQ(GetChannelCount(count), -91);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetTargetChannel(name), -92);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(SelectChannel(static_cast<const char*>(nullptr)), -1);
}

}  // namespace
