// The history and snapshot functions.

#include <gtest/gtest.h>

#include "HostHistoryActions.h"
#include "support/GoldenCalls.h"

namespace {

// Checks the history and snapshot functions against a recording host that keeps the calls it
// receives as text. The golden table fixes the exact calls and their order; the later tests make
// chosen plays or gets fail and compare the result code, the output arguments and the host model.
// Each of those tests builds its own host and scene before its first call, while the counter
// behind generated snapshot names outlives any single host.
const std::string kPreferences = "['Prpr' prop 'HstP' > 'capp' 'Ordn' 'Trgt']";

// The caller passes one finished key and value: "'MxmS': long 50" lands between the inner braces
// unchanged. The result is compared as a string, so spacing and key order count.
std::string SetPreference(const std::string& item)
{
    return "play 'setd' mode 2 {'null': #Act " + kPreferences + ", 'T   ': Objc 'CHsP' {" + item + "}}";
}

// Has no enclosing braces, because the name item still has to follow; the users add it together
// with the closing brace.
const std::string kNewSnapshot =
    "'null': #Act ['SnpS' class], 'From': #Act ['HstS' prop 'CrnH'], 'Usng': enum 'HstS' 'FllD'";

TEST(HostHistoryActions, GoldenTable)
{
    // DeletePreviousHistory has two rows because its calls depend on the option it reads first.
    // With the option off it reads, turns it on, deletes and turns it off; with it on, as the last
    // row's lambda sets in the model, it only reads and deletes. DeleteLastHistory(101) deletes
    // first, then reads the layer's visibility and selects it.
    ExpectGoldenCalls({
        {"CreateSnapshot(\"Before\")", [] { return CreateSnapshot("Before"); },
         {"play 'Mk  ' mode 2 {" + kNewSnapshot + ", 'Nm  ': TEXT \"Before\"}"}},
        {"SelectSnapshot(\"Before\")", [] { return SelectSnapshot("Before"); },
         {"play 'slct' mode 2 {'null': #Act ['SnpS' name \"Before\"]}"}},
        {"DeleteSnapshot(\"Before\")", [] { return DeleteSnapshot("Before"); },
         {"play 'Dlt ' mode 2 {'null': #Act ['SnpS' name \"Before\"]}"}},
        {"ClearHistory", [] { return ClearHistory(); },
         {"play 'Cler' mode 2 {'null': #Act ['Prpr' prop 'HsSt' > 'Dcmn' 'Ordn' 'Trgt']}"}},
        {"DeleteLastHistory(101)", [] { return DeleteLastHistory(101); },
         {"play 'Dlt ' mode 2 {'null': #Act ['HstS' prop 'CrnH']}", "get ['Prpr' prop 'Vsbl' > 'Lyr ' id 101]",
          "play 'slct' mode 2 {'null': #Act ['Lyr ' id 101]}"}},
        {"SelectHistory(-1)", [] { return SelectHistory(-1); },
         {"play 'slct' mode 2 {'null': #Act ['HstS' offset -1]}"}},
        {"SetMaxHistory(50)", [] { return SetMaxHistory(50); }, {SetPreference("'MxmS': long 50")}},
        {"GetMaxHistory", [] { int n = 0; return GetMaxHistory(n); }, {"get " + kPreferences}},
        {"SetNonLinearHistoryEnabled(1)", [] { return SetNonLinearHistoryEnabled(1); },
         {SetPreference("'NnLn': bool true")}},
        {"GetNonLinearHistoryEnabled", [] { unsigned char e = 0; return GetNonLinearHistoryEnabled(e); },
         {"get " + kPreferences}},
        {"DeletePreviousHistory (linear)", [] { return DeletePreviousHistory(); },
         {"get " + kPreferences, SetPreference("'NnLn': bool true"),
          "play 'Dlt ' mode 2 {'null': #Act ['HstS' 'Ordn' 'Prvs']}", SetPreference("'NnLn': bool false")}},
        {"DeletePreviousHistory (non-linear)", [] { return DeletePreviousHistory(); },
         {"get " + kPreferences, "play 'Dlt ' mode 2 {'null': #Act ['HstS' 'Ordn' 'Prvs']}"}, 0,
         [](HostDocumentModel& m) { m.application.nonLinearHistory = true; }},
    });
}

// The only test that makes snapshot names: the counter is the plug-in's.
TEST(HostHistoryActions, SnapshotNamesCountFromZeroAlsoPastAFailure)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    // The last argument limits the failure to the first matching play, so the second
    // CreateSnapshot goes through.
    host.FailPlay(ZarvelFourCC("Mk  "), -1000, 1);
    std::string name = "old";
    EXPECT_EQ(CreateSnapshot(name), -1000);
    // The name is handed back although the play failed, and its number is used up: the next call
    // gets 1, not 0 again.
    EXPECT_EQ(name, "__kv_0__");
    EXPECT_EQ(CreateSnapshot(name), 0);
    EXPECT_EQ(name, "__kv_1__");
    EXPECT_EQ(host.model.Active().snapshots, (std::vector<std::string>{"Before", "__kv_1__"}));
    EXPECT_EQ(host.CallsOf("play").back(), "play 'Mk  ' mode 2 {" + kNewSnapshot + ", 'Nm  ': TEXT \"__kv_1__\"}");
}

// The option starts off, so it has already been turned on when the deletion fails. The turn-off
// must still be played, or non-linear history would stay on; the result remains the deletion's
// -60.
TEST(HostHistoryActions, DeletePreviousHistoryRestoresTheOptionAlsoWhenTheDeletionFails)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    host.FailPlay(ZarvelFourCC("Dlt "), -60);
    EXPECT_EQ(DeletePreviousHistory(), -60);
    EXPECT_FALSE(host.model.application.nonLinearHistory);
    EXPECT_EQ(host.CallsOf("play").back(), SetPreference("'NnLn': bool false"));
}

// Without the old value the function cannot tell whether the option has to be put back, so a
// failed read ends it before anything is changed.
TEST(HostHistoryActions, DeletePreviousHistoryStopsWhenTheOptionCannotBeRead)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    host.FailGet(ZarvelFourCC("HstP"), -61);
    EXPECT_EQ(DeletePreviousHistory(), -61);
    EXPECT_TRUE(host.CallsOf("play").empty());
}

// Only the deletion is skipped: the turn-off is still played, and the failed turn-on's -62 is
// returned.
TEST(HostHistoryActions, DeletePreviousHistoryStopsWhenTheOptionCannotBeTurnedOn)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    host.FailPlay(ZarvelFourCC("setd"), -62, 1);
    EXPECT_EQ(DeletePreviousHistory(), -62);
    EXPECT_EQ(host.CallsOf("play").size(), 2u);  // the failed turn-on and the turn-off
    EXPECT_EQ(host.model.Active().historyStates, 5);
}

// The two getters differ on a failed read: GetMaxHistory sets its output to 0, while
// GetNonLinearHistoryEnabled leaves the caller's value, here 7, as it was. A setting of 5 counts
// as on and reads back as 1.
TEST(HostHistoryActions, HistoryPreferencesAreReadWithTheirPresets)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    int states = 5;
    unsigned char nonLinear = 7;
    EXPECT_EQ(SetMaxHistory(33), 0);
    EXPECT_EQ(GetMaxHistory(states), 0);
    EXPECT_EQ(states, 33);
    EXPECT_EQ(SetNonLinearHistoryEnabled(5), 0);
    EXPECT_EQ(GetNonLinearHistoryEnabled(nonLinear), 0);
    EXPECT_EQ(nonLinear, 1);
    host.FailGet(ZarvelFourCC("HstP"), -70);
    nonLinear = 7;
    EXPECT_EQ(GetMaxHistory(states), -70);
    EXPECT_EQ(states, 0);
    EXPECT_EQ(GetNonLinearHistoryEnabled(nonLinear), -70);
    EXPECT_EQ(nonLinear, 7);
}

// The layer is touched only after a successful deletion: 101 starts hidden and ends up shown and
// targeted, whereas a failed deletion returns its own code after a single host call.
TEST(HostHistoryActions, DeleteLastHistoryReportsOnlyTheDeletionAndShowsTheLayer)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    host.model.Active().layers[1].visible = false;
    EXPECT_EQ(DeleteLastHistory(101), 0);
    EXPECT_TRUE(host.model.Active().layers[1].visible);
    EXPECT_EQ(host.model.Active().targetLayer, 101);
    EXPECT_EQ(DeleteLastHistory(999), 0);  // the layer is gone: not reported
    host.FailPlay(ZarvelFourCC("Dlt "), -80);
    host.calls.clear();
    EXPECT_EQ(DeleteLastHistory(101), -80);
    EXPECT_EQ(host.calls.size(), 1u);
}

// A null name is answered with -1 before the host is called, so the empty call list must be
// checked before the last line. "Missing" does reach the host, and the host's error comes back.
TEST(HostHistoryActions, NamedSnapshotsNeedTheirName)
{
    RecordingHost host;
    BuildStandardScene(host.model);
    EXPECT_EQ(CreateSnapshot(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(SelectSnapshot(nullptr), -1);
    EXPECT_EQ(DeleteSnapshot(nullptr), -1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(SelectSnapshot("Missing"), HostDocumentModel::kNoSuchObject);
}

}  // namespace
