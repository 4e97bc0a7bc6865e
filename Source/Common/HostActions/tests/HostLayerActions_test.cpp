// The layer functions: what they play and get, and what they answer over
// scripted layer stacks.

#include <gtest/gtest.h>

#include "HostLayerActions.h"
#include "support/GoldenCalls.h"

namespace {

// Checks the layer functions against a recording host whose document is a small model of a layer
// stack. The golden table fixes the text and order of the host calls; the tests after it edit the
// model or make a chosen call fail, then look at result codes, output arguments and the model. The
// last test combines the getters in a walk that sorts scripted stacks into the layers below and
// above the target. The functions take no host argument, so a test needs its host alive before
// calling them.
TEST(HostLayerActions, GoldenTable)
{
    // The layer number decides which of these is expected: in the rows below, -1 becomes the
    // target, 0 and 1 the background, and 101 a look-up by identifier.
    const std::string target = "'Lyr ' 'Ordn' 'Trgt'";
    const std::string sky = "'Lyr ' id 101";
    const std::string background = "'Lyr ' prop 'Bckg'";
    auto get = [](const std::string& property, const std::string& container) {
        return "get ['Prpr' prop " + property + " > " + container + "]";
    };
    // The event comes with its own quotes, since four-character codes stand in single and string
    // names in double ones. The text in more follows the closing bracket directly, so it has to
    // begin with a comma and a space.
    auto playOn = [](const std::string& event, const std::string& layer, const std::string& more = "") {
        return "play " + event + " mode 2 {'null': #Act [" + layer + "]" + more + "}";
    };
    // String names are looked up first, and those "id" calls are part of the expected order.
    // SetTargetLayerID reads the visibility before selecting even when its flag is false; the show
    // play follows only for a hidden layer with the flag true. GetLayerIDs asks for the count,
    // then for each index from 1 up to it. GetLayerTransparencyProtected reads 'Bckg' first and
    // needs no second read for the background. An opacity of 0.5 goes out as 50.
    ExpectGoldenCalls({
        {"GetTargetLayerID", [] { int id = 0; return GetTargetLayerID(id); }, {get("'LyrI'", target)}},
        {"GetLayerName(101)", [] { std::string name; return GetLayerName(name, 101); }, {get("'Nm  '", sky)}},
        {"GetLayerIsGroup(101)",
         [] { unsigned char group = 0; return GetLayerIsGroup(group, 101); },
         {"id \"layerSection\"", "id \"layerSectionStart\"", "id \"layerSectionEnd\"", get("\"layerSection\"", sky)}},
        {"GetLayerOpacity(0)", [] { double o = 0; return GetLayerOpacity(o, 0); }, {get("'Opct'", background)}},
        {"GetLayerVisible(1)", [] { unsigned char v = 0; return GetLayerVisible(v, 1); }, {get("'Vsbl'", background)}},
        {"GetLayerIsBackground(-1)",
         [] { unsigned char b = 0; return GetLayerIsBackground(b, -1); },
         {get("'Bckg'", target)}},
        {"GetLayerTransparencyProtected(101)",
         [] { unsigned char l = 0; return GetLayerTransparencyProtected(l, 101); },
         {get("'Bckg'", sky), get("'PrsT'", sky)}},
        {"GetLayerTransparencyProtected(0)",
         [] { unsigned char l = 0; return GetLayerTransparencyProtected(l, 0); },
         {get("'Bckg'", background)}},
        {"GetLayerID(\"Sky\")", [] { int id = 0; return GetLayerID("Sky", id); }, {get("'LyrI'", "'Lyr ' name \"Sky\"")}},
        {"GetLayerID(2)", [] { int id = 0; return GetLayerID(2, id); }, {get("'LyrI'", "'Lyr ' index 2")}},
        {"GetLayerCount", [] { int n = 0; return GetLayerCount(n); }, {get("'NmbL'", "'Dcmn' 'Ordn' 'Trgt'")}},
        {"GetLayerIDs",
         [] { std::vector<int> ids; return GetLayerIDs(ids); },
         {get("'NmbL'", "'Dcmn' 'Ordn' 'Trgt'"), get("'LyrI'", "'Lyr ' index 1"), get("'LyrI'", "'Lyr ' index 2"),
          get("'LyrI'", "'Lyr ' index 3")}},
        {"SetLayerName(\"Sea\", 101)", [] { return SetLayerName("Sea", 101); },
         {playOn("'setd'", sky, ", 'T   ': Objc 'Lyr ' {'Nm  ': TEXT \"Sea\"}")}},
        {"SetLayerOpacity(0.5, 101)", [] { return SetLayerOpacity(0.5, 101); },
         {playOn("'setd'", sky, ", 'T   ': Objc 'Lyr ' {'Opct': UntF '#Prc' 50}")}},
        {"SetLayerVisible(0, 101)", [] { return SetLayerVisible(0, 101); }, {playOn("'Hd  '", sky)}},
        {"SetLayerVisible(7, 101)", [] { return SetLayerVisible(7, 101); }, {playOn("'Shw '", sky)}},
        {"SetTargetLayerID(101, true)", [] { return SetTargetLayerID(101, true); },
         {get("'Vsbl'", sky), playOn("'slct'", sky)}},
        {"SetTargetLayerID(101, true) hidden", [] { return SetTargetLayerID(101, true); },
         {get("'Vsbl'", sky), playOn("'slct'", sky), playOn("'Shw '", sky)}, 0,
         [](HostDocumentModel& m) { m.Active().layers[1].visible = false; }},
        {"SetTargetLayerID(101, false) hidden", [] { return SetTargetLayerID(101, false); },
         {get("'Vsbl'", sky), playOn("'slct'", sky)}, 0,
         [](HostDocumentModel& m) { m.Active().layers[1].visible = false; }},
        {"SelectSingleLayer(101)", [] { return SelectSingleLayer(101); },
         {playOn("'slct'", sky, ", 'MkVs': bool false")}},
        {"SelectLayer(101, true)", [] { return SelectLayer(101, true); },
         {"id \"selectionModifier\"", "id \"addToSelection\"", "id \"selectionModifierType\"",
          playOn("'slct'", sky, ", \"selectionModifier\": enum \"selectionModifierType\" \"addToSelection\"")}},
        {"SelectLayer(101, false)", [] { return SelectLayer(101, false); },
         {"id \"selectionModifier\"", "id \"removeFromSelection\"", "id \"selectionModifierType\"",
          playOn("'slct'", sky, ", \"selectionModifier\": enum \"selectionModifierType\" \"removeFromSelection\"")}},
        {"NewLayer()", [] { return NewLayer(); }, {playOn("'Mk  '", "'Lyr ' class")}},
        {"NewLayer(\"Sun\")", [] { return NewLayer("Sun"); },
         {playOn("'Mk  '", "'Lyr ' class", ", 'Usng': Objc 'Lyr ' {'Nm  ': TEXT \"Sun\"}")}},
        {"DuplicateLayer()", [] { return DuplicateLayer(); }, {playOn("'Dplc'", target, ", 'Vrsn': long 2")}},
        {"DuplicateLayer(\"Copy\")", [] { return DuplicateLayer("Copy"); },
         {playOn("'Dplc'", target, ", 'Nm  ': TEXT \"Copy\", 'Vrsn': long 2")}},
        {"DeleteLayer(101)", [] { return DeleteLayer(101); }, {playOn("'Dlt '", sky)}},
        {"DeleteCurrentLayer", [] { return DeleteCurrentLayer(); }, {playOn("'Dlt '", target)}},
        {"RasterizeLayer", [] { return RasterizeLayer(); },
         {"id \"rasterizeLayer\"", playOn("\"rasterizeLayer\"", target)}},
        {"BringToFront(101)", [] { return BringToFront(101); },
         {playOn("'move'", sky, ", 'T   ': #Act ['Lyr ' 'Ordn' 'Frnt']")}},
        {"MoveLayer(10, -5)", [] { return MoveLayer(10, -5); },
         {playOn("'move'", target, ", 'T   ': Objc 'Ofst' {'Hrzn': UntF '#Pxl' 10, 'Vrtc': UntF '#Pxl' -5}")}},
        {"GroupLayers(\"Group 1\")", [] { return GroupLayers("Group 1"); },
         {"id \"layerSection\"",
          playOn("'Mk  '", "\"layerSection\" class",
                 ", 'From': #Act ['Lyr ' 'Ordn' 'Trgt'], 'Usng': Objc \"layerSection\" {'Nm  ': TEXT \"Group 1\"}")}},
        {"StampVisible", [] { return StampVisible(); },
         {"play 'MrgV' mode 2 {'Dplc': bool true, 'Nm  ': TEXT \"jfdljaf\"}"}},
        // The second object under 'T   ' takes the first one's place.
        {"LayerFromBackground", [] { return LayerFromBackground(); },
         {get("'Nm  '", background), playOn("'setd'", background, ", 'T   ': Objc 'Lyr ' {'Nm  ': TEXT \"Background\"}")}},
    });
}

}  // namespace

namespace {

// A fresh host with the standard scene.
struct LayerSceneHost : RecordingHost {
    LayerSceneHost() { BuildStandardScene(model); }
    // Returns a reference, so a change made through it alters what the host answers next. In the
    // standard scene, layers[0] is the background with identifier 100, followed by 101 ("Sky") and
    // 102.
    ModelDocument& photo() { return model.Active(); }
};

// The output is overwritten on failure too, so neither the starting 7 nor the 101 of an earlier
// success survives. For a null name the -1 result is the function's own answer, not the host's
// code.
TEST(HostLayerActions, GetLayerIDOfAMissingNameAnswersTheHostsErrorAndMinusOne)
{
    LayerSceneHost host;
    int id = 7;
    EXPECT_EQ(GetLayerID("Moon", id), HostDocumentModel::kNoSuchObject);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(GetLayerID("Sky", id), 0);
    EXPECT_EQ(id, 101);
    EXPECT_EQ(GetLayerID(nullptr, id), -1);
    EXPECT_EQ(id, -1);
}

// Both the start and the end marker of a group answer 1, so code that walks a stack meets two
// "groups" for each real one. The value 9 is put in again before the missing layer 77 to show that
// a failure writes 0.
TEST(HostLayerActions, GroupMarkersAreGroupsAndOrdinaryLayersAreNot)
{
    LayerSceneHost host;
    host.photo().layers[1].section = ModelLayer::Section::Start;
    host.photo().layers[2].section = ModelLayer::Section::End;
    unsigned char group = 9;
    EXPECT_EQ(GetLayerIsGroup(group, 101), 0);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(GetLayerIsGroup(group, 102), 0);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(GetLayerIsGroup(group, 0), 0);
    EXPECT_EQ(group, 0);
    group = 9;
    EXPECT_EQ(GetLayerIsGroup(group, 77), HostDocumentModel::kNoSuchObject);
    EXPECT_EQ(group, 0);
}

// The flags are set against expectation: the background's is off, yet it reads as locked. That
// answer takes one get, because the background test alone settles it; the count has to be checked
// before the next calls add their own. For 101 and 102 the flag itself decides.
TEST(HostLayerActions, TheBackgroundCountsAsTransparencyLockedWhateverItsFlagSays)
{
    LayerSceneHost host;
    host.photo().layers[0].transparencyLocked = false;
    host.photo().layers[1].transparencyLocked = true;
    unsigned char locked = 0;
    EXPECT_EQ(GetLayerTransparencyProtected(locked, 0), 0);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(host.CallsOf("get").size(), 1u);
    EXPECT_EQ(GetLayerTransparencyProtected(locked, 101), 0);
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(GetLayerTransparencyProtected(locked, 102), 0);
    EXPECT_EQ(locked, 0);
}

// The host's 255 becomes exactly 1.0, and 51 becomes 51 / 255 = 0.2, which is compared with
// rounding tolerance. The sending side is covered by the golden row for SetLayerOpacity.
TEST(HostLayerActions, OpacityIsReadOutOf255AndSentInPercent)
{
    LayerSceneHost host;
    host.photo().layers[1].opacity = 255;
    double opacity = 0;
    EXPECT_EQ(GetLayerOpacity(opacity, 101), 0);
    EXPECT_EQ(opacity, 1.0);
    host.photo().layers[1].opacity = 51;
    EXPECT_EQ(GetLayerOpacity(opacity, 101), 0);
    EXPECT_DOUBLE_EQ(opacity, 0.2);
}

TEST(HostLayerActions, LayerIDsStopAtTheFirstFailingIndex)
{
    // Starts filled to show that GetLayerIDs replaces the old content instead of appending to it.
    std::vector<int> ids = {1, 2};
    {
        LayerSceneHost host;
        EXPECT_EQ(GetLayerIDs(ids), 0);
        EXPECT_EQ(ids, (std::vector<int>{100, 101, 102}));
    }
    LayerSceneHost host;
    // Fails the second identifier read only. The first layer's 100 is kept, the failed read still
    // adds its -1, and index 3 is not asked for, so a caller must check the result before using
    // the list.
    host.FailGet(ZarvelFourCC("LyrI"), -25, 2);
    EXPECT_EQ(GetLayerIDs(ids), -25);
    EXPECT_EQ(ids, (std::vector<int>{100, -1}));
}

// Selecting a hidden layer leaves it hidden unless the flag asks for it to be shown. The
// visibility is read before the selection, so the unknown layer 55 fails at that read and the
// current target stays as it is.
TEST(HostLayerActions, SetTargetLayerShowsAHiddenLayerOnlyWhenAsked)
{
    LayerSceneHost host;
    host.photo().layers[1].visible = false;
    EXPECT_EQ(SetTargetLayerID(101, false), 0);
    EXPECT_EQ(host.photo().targetLayer, 101);
    EXPECT_FALSE(host.photo().layers[1].visible);
    EXPECT_EQ(SetTargetLayerID(101, true), 0);
    EXPECT_TRUE(host.photo().layers[1].visible);
    // A layer that cannot be read is not selected.
    host.calls.clear();
    EXPECT_EQ(SetTargetLayerID(55, true), HostDocumentModel::kNoSuchObject);
    EXPECT_TRUE(host.CallsOf("play").empty());
}

// The background's name is read first and goes into the play that converts it. With the background
// erased that read fails, and its error is returned before any play.
TEST(HostLayerActions, LayerFromBackgroundWithoutBackgroundPlaysNothing)
{
    LayerSceneHost host;
    host.photo().layers.erase(host.photo().layers.begin());
    EXPECT_EQ(LayerFromBackground(), HostDocumentModel::kNoSuchObject);
    EXPECT_TRUE(host.CallsOf("play").empty());
}

// StampVisible gives its layer a fixed name that a user's layer may also carry. Here 101 has that
// name, and a look-up by name finds it instead of the new layer, so the overloads with an output
// must report the identifier of the layer they made.
TEST(HostLayerActions, MadeLayersAnswerTheirOwnIdentifierNotAUsersLayerOfTheSameName)
{
    LayerSceneHost host;
    host.photo().layers[1].name = "jfdljaf";  // the user's own layer
    int stamped = 0;
    EXPECT_EQ(StampVisible(stamped), 0);
    EXPECT_NE(stamped, 101);
    const ModelLayer* made = host.model.FindLayer(host.photo(), stamped);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "jfdljaf");
    int byName = 0;
    EXPECT_EQ(GetLayerID("jfdljaf", byName), 0);
    EXPECT_EQ(byName, 101);  // what a look-up by name would have taken

    int duplicated = 0;
    EXPECT_EQ(DuplicateLayer("Sky", duplicated), 0);
    EXPECT_EQ(host.model.FindLayer(host.photo(), duplicated)->name, "Sky");
    EXPECT_NE(duplicated, 101);
    int made2 = 0;
    EXPECT_EQ(NewLayer("Tree", made2), 0);
    EXPECT_EQ(host.photo().targetLayer, made2);

    // After a failure the output is -1, not the identifier left over from the successful stamp
    // above.
    host.FailPlay(ZarvelFourCC("MrgV"), -30);
    EXPECT_EQ(StampVisible(stamped), -30);
    EXPECT_EQ(stamped, -1);
}

// A walk around the target layer as the surrounding-layer builder makes
// it, through the action functions alone: the visible layers below and
// above the target, group markers left out.
struct Surroundings {
    std::vector<std::string> below, above;
};

// Visits the stack from index 1, the bottom, upwards and returns the first non-zero code, in which
// case the lists may be partly filled. Names go to below until the target has been met and to
// above afterwards, so both lists are ordered bottom first.
int WalkAroundTarget(Surroundings& out)
{
    int target = 0, count = 0;
    if (const int r = GetTargetLayerID(target))
        return r;
    if (const int r = GetLayerCount(count))
        return r;
    bool passed = false;
    for (int index = 1; index <= count; ++index) {
        int id = -1;
        if (const int r = GetLayerID(index, id))
            return r;
        // Compared before the group and visibility reads, so the target switches the lists even if
        // it is hidden, and it lands in neither.
        if (id == target) {
            passed = true;
            continue;
        }
        unsigned char group = 0, visible = 0;
        if (const int r = GetLayerIsGroup(group, id))
            return r;
        if (const int r = GetLayerVisible(visible, id))
            return r;
        if (group || !visible)
            continue;
        // Read last, so that only layers that are kept cost a name request.
        std::string name;
        if (const int r = GetLayerName(name, id))
            return r;
        (passed ? out.above : out.below).push_back(name);
    }
    return 0;
}

// Stacks bottom first: "B" the background, "[" and "]" the end and start
// markers of a group, a leading "-" hidden, a trailing "*" the target.
struct StackCase {
    // The two lists hold the names expected from the walk, without marks; "B" appears there as
    // "Background".
    std::vector<std::string> stack;
    std::vector<std::string> below, above;
};

TEST(HostLayerActions, WalksAroundTheTargetOverScriptedStacks)
{
    // In the third stack the target In2 lies inside a group: the marker "]" is dropped from below
    // and "[" from above, which leaves Background and In1 under it and Top over it. The second has
    // a hidden background, so nothing is left below. The fourth has no background layer, as "Base"
    // is an ordinary name. In the last the target is the bottom layer itself.
    const std::vector<StackCase> cases = {
        {{"B", "Sky", "Tree*", "Sun"}, {"Background", "Sky"}, {"Sun"}},
        {{"-B", "Sky*", "-Sun", "Moon"}, {}, {"Moon"}},
        {{"B", "]", "In1", "In2*", "[", "Top"}, {"Background", "In1"}, {"Top"}},
        {{"Base", "Mid", "Top*"}, {"Base", "Mid"}, {}},
        {{"B*", "]", "-Hidden", "Shown", "["}, {}, {"Shown"}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.stack.front() + "…" + c.stack.back());
        RecordingHost host;
        ModelDocument& document = host.model.AddDocument("Stack");
        // Leaves the document with the scripted layers only, so that count and indexes match the
        // case.
        document.layers.clear();
        // Taken by value because the marks are cut off the entry below.
        for (std::string entry : c.stack) {
            const bool hidden = entry.front() == '-';
            const bool target = entry.back() == '*';
            if (hidden)
                entry.erase(0, 1);
            if (target)
                entry.pop_back();
            ModelLayer& layer = host.model.AddLayer(document, entry == "B" ? "Background" : entry);
            // Compared after the marks are gone, so "-B" and "B*" are recognised as the background
            // too.
            layer.background = entry == "B";
            layer.visible = !hidden;
            // The stack is listed bottom first, so a group's end marker "]" comes before its start
            // marker "[".
            layer.section = entry == "[" ? ModelLayer::Section::Start
                            : entry == "]" ? ModelLayer::Section::End
                                           : ModelLayer::Section::None;
            if (target)
                document.targetLayer = layer.id;
        }
        Surroundings around;
        EXPECT_EQ(WalkAroundTarget(around), 0);
        EXPECT_EQ(around.below, c.below);
        EXPECT_EQ(around.above, c.above);
        // The walk must only read; a play would change the document it is looking at.
        EXPECT_TRUE(host.CallsOf("play").empty());
    }
}

}  // namespace
