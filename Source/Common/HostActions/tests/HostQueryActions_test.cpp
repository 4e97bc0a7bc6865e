// One-event operations, host and document queries, filters, scripts and
// the video timeline.

#include <gtest/gtest.h>

#include "HostQueryActions.h"
#include "HostTimelineActions.h"
#include "support/GoldenCalls.h"

namespace {

// Builds the expected text of a property get, in the order DescriptorText::Reference writes: the
// property element first, then its container.
std::string GetOf(const std::string& property, const std::string& container)
{
    return "get ['Prpr' prop " + property + " > " + container + "]";
}

// The containers as enumerated references, ready to be passed to GetOf.
const std::string kApplication = "'capp' 'Ordn' 'Trgt'";
const std::string kDocument = "'Dcmn' 'Ordn' 'Trgt'";

TEST(HostQueryActions, GoldenTable)
{
    // The '%' is replaced by the property name below. The timeline is addressed by its class
    // alone, so it ends in "class" and not in an ordinal.
    const std::string timelineGet = "get ['Prpr' prop \"%\" > \"timeline\" class]";
    // The three expected calls of a timeline reader: the property is looked up before "timeline",
    // then comes the get.
    auto timeline = [&](const std::string& property) {
        std::string get = timelineGet;
        get.replace(get.find('%'), 1, property);
        return std::vector<std::string>{"id \"" + property + "\"", "id \"timeline\"", get};
    };
    // A play without a descriptor ends in "none", one with an empty descriptor in "{}", so the two
    // can't be swapped unnoticed. GetHostVersion expects kActionFailed because the standard scene
    // has no version: the get succeeds but its answer is empty. The timeline readers find nothing
    // either, yet return 0. RunJavaScript refuses the bare file name with -1 before a host call,
    // while the full path is played.
    ExpectGoldenCalls({
        {"SaveDocument()", [] { return SaveDocument(); }, {"play 'save' mode 2 none"}},
        {"CopyImage", [] { return CopyImage(); }, {"play 'copy' mode 2 none"}},
        {"FlattenImage", [] { return FlattenImage(); }, {"play 'FltI' mode 2 none"}},
        {"MergeLayers", [] { return MergeLayers(); }, {"play 'Mrg2' mode 2 none"}},
        {"PlayEventDelete", [] { return PlayEventDelete(); }, {"play 'Dlt ' mode 2 none"}},
        {"GetHostVersion", [] { unsigned v = 0; return GetHostVersion(v); },
         {"id \"hostVersion\"", GetOf("\"hostVersion\"", kApplication)}, kActionFailed},
        {"GetHostName", [] { std::string n; return GetHostName(n); }, {GetOf("'HstN'", kApplication)}},
        {"GetDocumentName", [] { std::string n; return GetDocumentName(n); }, {GetOf("'Ttl '", kDocument)}},
        {"GetChannelName(2)", [] { std::string n; return GetChannelName(2, n); }, {GetOf("'ChnN'", "'Chnl' index 2")}},
        {"IsAnySelection", [] { unsigned char s = 0; return IsAnySelection(s); }, {"get ['Dcmn' 'Ordn' 'Trgt']"}},
        {"DoGaussianBlur(2.5)", [] { return DoGaussianBlur(2.5f); }, {"play 'GsnB' mode 2 {'Rds ': UntF '#Pxl' 2.5}"}},
        {"DoBoxBlur(3.5)", [] { return DoBoxBlur(3.5f); },
         {"id \"boxblur\"", "play \"boxblur\" mode 2 {'Rds ': UntF '#Pxl' 3.5}"}},
        {"DoMotionBlur(45, 12.5)", [] { return DoMotionBlur(45, 12.5f); },
         {"play 'MtnB' mode 2 {'Angl': long 45, 'Dstn': UntF '#Pxl' 12.5}"}},
        {"DoRadialBlur(30)", [] { return DoRadialBlur(30); },
         {"play 'RdlB' mode 2 {'Amnt': long 30, 'BlrM': enum 'BlrM' 'Zm  ', 'BlrQ': enum 'BlrQ' 'Drft'}"}},
        {"RunJavaScript(\"/tmp/script.jsx\")", [] { return RunJavaScript("/tmp/script.jsx"); },
         {"id \"AdobeScriptAutomation Scripts\"",
          "play \"AdobeScriptAutomation Scripts\" mode 2 {'jsCt': alis \"/tmp/script.jsx\", 'jsMs': TEXT \"true\"}"}},
        {"RunJavaScript(\"script.jsx\")", [] { return RunJavaScript("script.jsx"); }, {}, -1},
        {"SetMoveInFrame", [] { return SetMoveInFrame(); }, {"id \"moveInTime\"", "play \"moveInTime\" mode 2 {}"}},
        {"SetMoveOutFrame", [] { return SetMoveOutFrame(); },
         {"id \"moveOutTime\"", "play \"moveOutTime\" mode 2 {}"}},
        {"GoToNextFrame", [] { return GoToNextFrame(); },
         {"id \"toNextWholeSecond\"", "id \"nextFrame\"",
          "play \"nextFrame\" mode 2 {\"toNextWholeSecond\": bool false}"}},
        {"SetCurrentFrame(10, 5)", [] { return SetCurrentFrame(10, 5); },
         {"id \"time\"", "id \"timeline\"", "id \"seconds\"", "id \"frame\"", "id \"timecode\"",
          "play 'setd' mode 2 {'null': #Act ['Prpr' prop \"time\" > \"timeline\" class], "
          "'T   ': Objc \"timecode\" {\"seconds\": long 10, \"frame\": long 5}}"}},
        {"GetCurrentFrame", [] { int s = 0, f = 0; double r = 0; return GetCurrentFrame(s, f, r); },
         timeline("time")},
        {"GetWorkInFrame", [] { int s = 0, f = 0; double r = 0; return GetWorkInFrame(s, f, r); },
         timeline("workInTime")},
        {"GetWorkOutFrame", [] { int s = 0, f = 0; double r = 0; return GetWorkOutFrame(s, f, r); },
         timeline("workOutTime")},
        {"GetIsVideoLayer", [] { unsigned char v = 0; return GetIsVideoLayer(v); },
         {"id \"videoLayer\"", GetOf("\"videoLayer\"", "'Lyr ' 'Ordn' 'Trgt'")}},
    });
}

// The base is constructed before the constructor body runs, so the model exists when the scene is
// built into it.
struct SceneHost : RecordingHost {
    SceneHost() { BuildStandardScene(model); }
};

struct VersionCase {
    // Major, minor and fix, in this order.
    std::array<int, 3> version;
    unsigned packed;
};

TEST(HostQueryActions, HostVersionPacksMajorMinorAndFix)
{
    // The packing is major * 256 + minor * 16 + fix, so 12.1.2 gives 3072 + 16 + 2 = 3090.
    // Uncapped, 12.16.0 would give 3072 + 256 = 3328, the same number as 13.0.0; capped at 15 it
    // gives 3312. A negative major counts as 0, which leaves 16 + 1 = 17 in the last row.
    const std::vector<VersionCase> table = {
        {{11, 0, 2}, 11 * 256 + 2},
        {{12, 1, 2}, 12 * 256 + 1 * 16 + 2},
        {{13, 0, 0}, 13 * 256},
        // A minor or fix of 16 and more stays within its four bits: a newer
        // host never packs as an older one or as another major version.
        {{12, 16, 0}, 12 * 256 + 15 * 16},
        {{12, 1, 40}, 12 * 256 + 16 + 15},
        {{-3, 1, 1}, 17},
    };
    for (const VersionCase& row : table) {
        SceneHost host;
        host.model.application.hostVersion = row.version;
        unsigned version = 99;
        EXPECT_EQ(GetHostVersion(version), 0);
        EXPECT_EQ(version, row.packed);
    }
    // Without a version in the model the call fails and the output is reset to 0, not left at 99.
    SceneHost host;
    unsigned version = 99;
    EXPECT_NE(GetHostVersion(version), 0);
    EXPECT_EQ(version, 0u);
}

// Callers depend on this difference: they may build a text around the host or channel name, but
// lose what the string held before when they ask for the document name.
TEST(HostQueryActions, DocumentNameReplacesWhileHostAndChannelNamesAppend)
{
    SceneHost host;
    std::string name = "old ";
    EXPECT_EQ(GetDocumentName(name), 0);
    EXPECT_EQ(name, "Photo");
    name = "old ";
    EXPECT_EQ(GetHostName(name), 0);
    EXPECT_EQ(name, "old Harbrix");
    name = "old ";
    // The index counts from 1, so 3 is the third channel of the document.
    EXPECT_EQ(GetChannelName(3, name), 0);
    EXPECT_EQ(name, "old Green");
    // The document name is cleared even when the get fails, so no old name can be taken for the
    // new one.
    host.FailGet(ZarvelFourCC("Ttl "), -5);
    name = "old";
    EXPECT_EQ(GetDocumentName(name), -5);
    EXPECT_EQ(name, "");
}

// The document descriptor holds 'fsel' only while there is a selection. The function gets the
// whole document and looks for the key, so a missing key is the answer 0 and not an error.
TEST(HostQueryActions, AnySelectionIsThePresenceOfTheSelectionKey)
{
    SceneHost host;
    // Starts at 7 so that both answers, 1 and 0, must have been written.
    unsigned char selection = 7;
    EXPECT_EQ(IsAnySelection(selection), 0);
    EXPECT_EQ(selection, 1);
    host.model.Active().selection = false;
    EXPECT_EQ(IsAnySelection(selection), 0);
    EXPECT_EQ(selection, 0);
}

using FrameReader = int (*)(int&, int&, double&);

// One reader with the timeline entry it must ask for. The entry is filled in the order hours,
// minutes, seconds, frame, frame rate.
struct FrameCase {
    const char* property;
    FrameReader read;
    ModelTimeline time;
    int seconds, frame;  // expected; the frame output starts at 77
};

TEST(HostQueryActions, TimelineReadersAssignTheTimeInSeconds)
{
    // Hours and minutes are folded into the seconds: 1 * 3600 + 2 * 60 + 3 = 3723, and one minute
    // alone gives 60. The frame is passed on by itself and not added to them.
    const std::vector<FrameCase> table = {
        {"time", GetCurrentFrame, {1, 2, 3, 4, 25.0}, 3723, 4},
        {"workInTime", GetWorkInFrame, {0, 0, 2, 1, 30.0}, 2, 1},
        // Without a "frame" key the frame output stays as the caller passed it.
        {"workOutTime", GetWorkOutFrame, {0, 1, 0, std::nullopt, 24.0}, 60, 77},
    };
    for (const FrameCase& row : table) {
        SCOPED_TRACE(row.property);
        SceneHost host;
        // Only the entry of this row is set, so a reader that asks for another property leaves its
        // outputs unchanged and fails the checks.
        host.model.application.timeline[row.property] = row.time;
        // Called twice, the second time from a non-zero start: the seconds
        // are assigned, not added to.
        for (const int start : {0, 100}) {
            int seconds = start, frame = 77;
            double rate = 0;
            EXPECT_EQ(row.read(seconds, frame, rate), 0);
            EXPECT_EQ(seconds, row.seconds);
            EXPECT_EQ(frame, row.frame);
            EXPECT_EQ(rate, row.time.frameRate);
        }
    }
}

// An empty timeline is no error: the get succeeds with an empty descriptor, and the reader returns
// 0 without touching its outputs. A caller can't tell this from the result and has to preset the
// values.
TEST(HostQueryActions, ATimelineWithoutTheTimeLeavesTheOutputs)
{
    SceneHost host;
    int seconds = 9, frame = 8;
    double rate = 7;
    EXPECT_EQ(GetCurrentFrame(seconds, frame, rate), 0);
    EXPECT_EQ(seconds, 9);
    EXPECT_EQ(frame, 8);
    EXPECT_EQ(rate, 7);
    // A failing get differs only in the result: its code is returned and the seconds keep their
    // value.
    host.FailGet(host.model.stringIDs.ID("time"), -9);
    EXPECT_EQ(GetCurrentFrame(seconds, frame, rate), -9);
    EXPECT_EQ(seconds, 9);
}

// The model puts an empty "videoLayer" object into the layer descriptor for a video layer and
// leaves the key out otherwise. The presence of the key decides, as with the smart object.
TEST(HostQueryActions, VideoLayerIsTheHostsObject)
{
    SceneHost host;
    unsigned char video = 7;
    EXPECT_EQ(GetIsVideoLayer(video), 0);
    EXPECT_EQ(video, 0);
    // Index 2 is the target layer of the standard scene.
    host.model.Active().layers[2].video = true;
    EXPECT_EQ(GetIsVideoLayer(video), 0);
    EXPECT_EQ(video, 1);
}

}  // namespace
