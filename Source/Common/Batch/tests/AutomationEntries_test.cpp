// The automation plug-in's entries against the recording host: what each
// (caller, selector) answers, the document checks, the preset hand-over
// and the events and keys each kind of run plays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterPluginRegistry.h"
#include "KVAutomationEntries.h"
#include "KVAutomationServices.h"
#include "KVFilterDriving.h"
#include "KVIdentifiers.h"
#include "KVPreferences.h"
#include "KVScriptParams.h"
#include "ProStateData.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelLiveObjects.h"
#include "support/RecordingHost.h"

namespace {

// The tests send messages to the plug-in's entries and compare the text of the calls that the
// recording host kept with the text they expect. The fixture puts its host's basic suite and its
// parameters into one message, which DoIt sends, and Steps then picks the plays and history steps
// out of the host's calls. Alerts, about boxes and batch commands go to the installed services
// instead. Message, parameters and calls last from one run to the next within a test, so a test
// that runs several times resets what it compares. A test with a RecordingHost of its own must
// point the message at it and read that host's calls, because Steps reads the fixture's.
constexpr uint32_t kPresetKey = ZarvelFourCC("KaLv");
// Events known by a string are recorded in double quotes, those known by a four-character code in
// single quotes, so the quotes belong to the expected text.
const std::string kFilterEvent = std::string("\"") + KVIdentifiers::kFilterStubBundle + "\"";
const std::string kSuspend = "suspend ['Dcmn' 'Ordn' 'Trgt'] \"Kalvane 3\"";
// This play has mode 1 even in silent runs, so its mode says nothing about how the run itself is
// shown.
const std::string kRasterizeText = "play " + kFilterEvent + " mode 1 {'Istx': long 0}";

// The expected text of the filter's main play: mode 1 when the run is shown, 2 when it is silent.
// The items are compared as text, so they must be in the order the host records them; "'Abov':
// comp 0" with mode 2 ends in "mode 2 {'Abov': comp 0}".
std::string FilterPlay(int mode, const std::string& items)
{
    return "play " + kFilterEvent + " mode " + std::to_string(mode) + " {" + items + "}";
}

// The form in which a descriptor carries a pointer: a signed 64-bit integer, which the recorded
// calls print after "comp".
int64_t AddressOf(const void* object)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(object));
}

// Records the alerts and batch commands of a run.
class RecordingServices : public KVBatchCommand {
public:
    // Installing replaces the services of the whole process. The callbacks hold this object's
    // address, so it must stay in place until the destructor has installed an empty set.
    RecordingServices()
    {
        KVAutomationServices services;
        services.batch = this;
        services.doAlert = [this](int code) { alerts.push_back(code); };
        services.showAbout = [this](const char* bundle, const char* table) {
            abouts.emplace_back(std::string(bundle) + " " + table);
        };
        KVAutomationServices::Install(services);
    }
    ~RecordingServices() { KVAutomationServices::Install({}); }

    // Answers are used up from the front, one a call, and an empty queue answers 0. With one
    // queued kBatchDialogCancelled the first call is cancelled and the second succeeds.
    int32_t DoBatch(ProStateData* state) override
    {
        batchStates.push_back(state);
        const int32_t answer = batchAnswers.empty() ? 0 : batchAnswers.front();
        if (!batchAnswers.empty())
            batchAnswers.erase(batchAnswers.begin());
        return answer;
    }

    std::vector<int> alerts;
    std::vector<std::string> abouts;
    // Kept for comparing addresses; an entry is null when the command was run without settings.
    std::vector<ProStateData*> batchStates;
    std::vector<int32_t> batchAnswers;
};

class Automation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The new document becomes the active one and already has a layer, which the tests reach
        // through layers.front().
        host.model.AddDocument("Photo");
        message.d.SPCheck = kSPCheckCode;
        message.d.basic = host.BasicSuite();
        // The message points to the fixture's parameters, so a test changes the next run by
        // changing them, and finds the result descriptor there afterwards.
        message.actionParameters = &parameters;
        // The ID belongs to this host's string table. FailPlay and playResults take it, whereas
        // the recorded text shows the string.
        filterEvent = host.model.stringIDs.ID(KVIdentifiers::kFilterStubBundle);
    }
    void TearDown() override
    {
        // What the last run left here belongs to the test. Tests that delete it themselves set the
        // pointer to null, so that it is not deleted twice.
        if (parameters.descriptor)
            delete parameters.descriptor;
    }

    SPErr DoIt(SPErr (*entry)(const char*, const char*, void*) = AutoPluginMain)
    {
        return entry(kPSPhotoshopCaller, kPSDoItSelector, &message);
    }
    // The plays and history steps of the run, in order.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test; the host's other calls are dropped.
        for (const std::string& call : host.calls)
            if (call.rfind("play ", 0) == 0 || call.rfind("suspend ", 0) == 0)
                steps.push_back(call);
        return steps;
    }
    // The bytes need not be a real preset: they are expected unchanged as the "tdta" value of
    // 'kvpd'. A second call overwrites the same file.
    std::string WritePreset(const std::string& bytes)
    {
        const std::string path = home.path() + "/Warm.kvpe";
        WriteFileText(path, bytes);
        return path;
    }
    // Writes to the preferences of the test home in force, so call it after that home is made and
    // before the run. A failed ASSERT leaves this helper but not the calling test.
    void SetApplyToNewLayer()
    {
        KVPreferences prefs;
        ASSERT_EQ(prefs.putInt(KVPreferences::kApplyTo, 1), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }

    // Members are destroyed in reverse order: the services are uninstalled first, then the host
    // goes, and the home is last.
    ScopedTestHome home;
    RecordingHost host;
    RecordingServices services;
    PIActionParameters parameters{kPlayOptionDisplay, kRecordOptionNone, nullptr};
    PSActionsPlugInMessage message{};
    DescriptorEventID filterEvent = 0;
};

TEST_F(Automation, EachCallerAndSelectorHasItsAnswer)
{
    struct Case {
        const char* caller;
        const char* selector;
        SPErr autoAnswer;
        SPErr batchAnswer;
    };
    // The entries differ in one row: for an unknown "SP Access" selector the batch entry answers
    // 0. The last row shows that "Do It" from another caller is not enough to start a run.
    const Case cases[] = {
        {"SP Access", "Reload", 0, 0},
        {"SP Access", "Unload", 0, 0},
        {"SP Access", "Frobnicate", kAutomationUnknownMessage, 0},
        {"SP Interface", "About", 0, 0},
        {"SP Interface", "Startup", 0, 0},
        {"SP Interface", "Shutdown", 0, 0},
        {"SP Interface", "Frobnicate", kAutomationUnknownMessage, kAutomationUnknownMessage},
        {"PS Photoshop", "Frobnicate", kAutomationUnknownMessage, kAutomationUnknownMessage},
        {"Somebody", "Do It", kAutomationUnknownMessage, kAutomationUnknownMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caller) + " / " + c.selector);
        EXPECT_EQ(AutoPluginMain(c.caller, c.selector, &message), c.autoAnswer);
        EXPECT_EQ(BatchPluginMain(c.caller, c.selector, &message), c.batchAnswer);
    }
    EXPECT_TRUE(Steps().empty()) << "no message but Do It touches the document";
    // About shows the toolbox's about box for the automation plug-in, once
    // for each entry.
    EXPECT_EQ(services.abouts, std::vector<std::string>(2, "com.zarvelsoftware.kalvane3 KVLocalizable"));
    // A known caller and selector are still refused when the message is null or, as below, has no
    // basic suite.
    EXPECT_EQ(AutoPluginMain("SP Access", "Reload", nullptr), kAutomationUnknownMessage);
    PSActionsPlugInMessage withoutBasic{};
    EXPECT_EQ(BatchPluginMain("SP Access", "Reload", &withoutBasic), kAutomationUnknownMessage);
}

TEST_F(Automation, OnlyRgbDocumentsWithTheCompositeTargetedAreCorrected)
{
    struct Case {
        const char* what;
        uint32_t mode;
        int depth;
        int targetChannel;  // from 1: "RGB", "Red", ...
        // 0 means that the run is expected to go through.
        int alert;
    };
    const Case cases[] = {
        {"RGB 8 bits", ZarvelFourCC("RGBC"), 8, 1, 0},
        {"RGB 16 bits", ZarvelFourCC("RGBC"), 16, 1, 0},
        {"RGB 32 bits", ZarvelFourCC("RGBC"), 32, 1, kAlertUnsupportedMode},
        {"CMYK", ZarvelFourCC("CMYM"), 8, 1, kAlertUnsupportedMode},
        {"grey", ZarvelFourCC("Grys"), 8, 1, kAlertUnsupportedMode},
        {"Lab", ZarvelFourCC("LbCM"), 8, 1, kAlertUnsupportedMode},
        {"red channel", ZarvelFourCC("RGBC"), 8, 2, kAlertUnsupportedChannel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        services.alerts.clear();
        ModelDocument& photo = host.model.Active();
        // All cases share one document, so each sets all three fields; otherwise the red channel
        // case would keep the Lab mode of the row before.
        photo.mode = c.mode;
        photo.depth = c.depth;
        photo.targetChannel = c.targetChannel;
        // Set for each case so that it does not depend on what an earlier run left in the shared
        // parameters.
        parameters.playInfo = kPlayOptionDisplay;
        const SPErr answer = DoIt();
        if (c.alert == 0) {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(services.alerts, std::vector<int>{});
            EXPECT_FALSE(Steps().empty());
            continue;
        }
        EXPECT_EQ(answer, kUserCanceledErr);
        EXPECT_EQ(services.alerts, std::vector<int>{c.alert});
        EXPECT_EQ(Steps(), std::vector<std::string>{}) << "no history step, no event";
    }
}

TEST_F(Automation, ASilentRunLogsItsAlertInsteadOfShowingIt)
{
    host.model.Active().mode = ZarvelFourCC("CMYM");
    parameters.playInfo = kPlayOptionSilent;
    // The answer is the same as in a shown run; what changes is where the alert goes.
    EXPECT_EQ(DoIt(), kUserCanceledErr);
    EXPECT_TRUE(services.alerts.empty());
    // The log says in words what the alert would have told.
    const std::string log = ReadFileText(ZarvelErrors::LogPath());
    EXPECT_NE(log.find("AutoPluginMain> alert: the document is not an RGB image of 8 or 16 bits a channel (code "
                       "16101)\n"),
              std::string::npos)
        << log;
}

TEST_F(Automation, TheRegisteredPresetIsTakenByExactlyOneRun)
{
    const std::string preset = WritePreset("PRESET");
    const char* cell = preset.c_str();
    // The registry gets the address of the pointer, not the path, which is how the run can null
    // this variable. The cell is local, so it is removed again before the test ends.
    InterPluginRegistry::Register(kPresetKey, &cell);
    EXPECT_EQ(DoIt(), 0);
    InterPluginRegistry::Remove(kPresetKey, &cell);
    EXPECT_EQ(cell, nullptr) << "the run nulls the cell";
    // The play option is still the fixture's kPlayOptionDisplay, yet the filter plays in mode 2: a
    // preset handed over makes the run silent.
    EXPECT_EQ(Steps(), (std::vector<std::string>{kSuspend, kRasterizeText,
                                                 FilterPlay(2, "'kvpd': tdta \"PRESET\", 'Abov': comp 0, "
                                                               "'Blow': comp 0")}));

    // A second run of the same process finds the cell empty: no preset,
    // the host's play option.
    host.calls.clear();
    InterPluginRegistry::Register(kPresetKey, &cell);
    parameters.playInfo = kPlayOptionDisplay;
    EXPECT_EQ(DoIt(), 0);
    InterPluginRegistry::Remove(kPresetKey, &cell);
    const std::vector<std::string> steps = Steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), FilterPlay(1, "'Abov': comp 0, 'Blow': comp 0"));
}

TEST_F(Automation, EventsAndKeysOfEachKindOfRun)
{
    const std::string preset = WritePreset("PRESET");
    const std::string presetData = "'kvpd': tdta \"PRESET\"";
    const std::string noLayers = "'Abov': comp 0, 'Blow': comp 0";
    struct Case {
        const char* what;
        int32_t playOption;
        bool pathKey;     // the recorded step names the preset under Path
        bool smart;       // the target layer is a smart object
        bool selection;   // the document has a selection
        bool newLayer;    // "Apply to" a new layer
        std::vector<std::string> steps;
    };
    // 100 is the ID of a new host's first layer; a copy made during the run gets 101.
    const std::string target = "'Lyr ' id 100";
    // In the selection case layer 100 is copied as 101, the copy is rasterised, shown and deleted
    // again, and 100 is selected before the filter plays. A smart object drops both the 'Istx'
    // play and the new layer, even when "Apply to" asks for one.
    const std::vector<Case> cases = {
        {"shown, no preset", kPlayOptionDisplay, false, false, false, false,
         {kSuspend, kRasterizeText, "play 'slct' mode 2 {'null': #Act [" + target + "]}",
          "play 'slct' mode 2 {'null': #Act [" + target + "]}", FilterPlay(1, noLayers)}},
        {"silent, no preset", kPlayOptionSilent, false, false, false, false,
         {kSuspend, kRasterizeText, FilterPlay(2, noLayers)}},
        {"a preset under Path plays silently", kPlayOptionDisplay, true, false, false, false,
         {kSuspend, kRasterizeText, FilterPlay(2, "'Path': TEXT \"file://" + preset + "\", " + presetData + ", " + noLayers)}},
        {"smart object: nothing to rasterise", kPlayOptionSilent, false, true, false, false,
         {kSuspend, FilterPlay(2, noLayers)}},
        {"a new layer named after the plug-in", kPlayOptionSilent, false, false, false, true,
         {kSuspend, kRasterizeText,
          "play 'Dplc' mode 2 {'null': #Act ['Lyr ' 'Ordn' 'Trgt'], 'Nm  ': TEXT \"Kalvane 3 #1\", 'Vrsn': long 2}",
          FilterPlay(2, noLayers)}},
        {"smart object: no new layer", kPlayOptionSilent, false, true, false, true,
         {kSuspend, FilterPlay(2, noLayers)}},
        {"shown with a selection", kPlayOptionDisplay, false, false, true, false,
         {kSuspend, kRasterizeText,
          "play 'Dplc' mode 2 {'null': #Act ['Lyr ' 'Ordn' 'Trgt'], 'Vrsn': long 2}",
          "play \"rasterizeLayer\" mode 2 {'null': #Act ['Lyr ' 'Ordn' 'Trgt']}",
          "play 'Dlt ' mode 2 none",
          "play 'Shw ' mode 2 {'null': #Act ['Lyr ' id 101]}",
          "play 'slct' mode 2 {'null': #Act [" + target + "]}",
          "play 'Dlt ' mode 2 {'null': #Act ['Lyr ' id 101]}",
          "play 'slct' mode 2 {'null': #Act [" + target + "]}", FilterPlay(1, noLayers)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case starts the layer IDs again, so the expected 100 and 101 hold in
        // every row.
        RecordingHost fresh;
        ModelDocument& photo = fresh.model.AddDocument("Photo");
        photo.layers.front().smartObject = c.smart;
        photo.selection = c.selection;
        fresh.model.stringIDs.ID(KVIdentifiers::kFilterStubBundle);
        message.d.basic = fresh.BasicSuite();
        // Keeps the "Apply to" preference of one case out of the next. The preset stays in the
        // fixture's home and is found by its full path.
        const ScopedTestHome caseHome;
        if (c.newLayer)
            SetApplyToNewLayer();
        parameters.playInfo = c.playOption;
        if (c.pathKey) {
            parameters.descriptor = new ActionDescriptorRecord;
            parameters.descriptor->Put(keyPath, typeChar, "file://" + preset);
        }
        EXPECT_EQ(DoIt(), 0);
        std::vector<std::string> steps;
        // Filters as Steps does, but from this case's own host.
        for (const std::string& call : fresh.calls)
            if (call.rfind("play ", 0) == 0 || call.rfind("suspend ", 0) == 0)
                steps.push_back(call);
        EXPECT_EQ(steps, c.steps);
        // The filter's result descriptor is the step's own, without the
        // preset's keys.
        ASSERT_NE(parameters.descriptor, nullptr);
        EXPECT_EQ(parameters.descriptor->Find(keyProSettings), nullptr);
        EXPECT_EQ(parameters.descriptor->Find(keyPath), nullptr);
        // The next case must start without a recorded step, and TearDown must not delete this one
        // again.
        delete parameters.descriptor;
        parameters.descriptor = nullptr;
    }
}

// A hidden target layer with "Apply to" a new layer: the layer is shown
// for the run, copied, the filter writes into the copy, and the original
// layer is hidden again afterwards.
TEST_F(Automation, AHiddenTargetLayerIsShownForItsCopyAndHiddenAgain)
{
    RecordingHost fresh;
    ModelDocument& photo = fresh.model.AddDocument("Photo");
    photo.layers.front().visible = false;
    fresh.model.stringIDs.ID(KVIdentifiers::kFilterStubBundle);
    message.d.basic = fresh.BasicSuite();
    const ScopedTestHome caseHome;
    SetApplyToNewLayer();
    parameters.playInfo = kPlayOptionSilent;
    EXPECT_EQ(DoIt(), 0);
    std::vector<std::string> steps;
    for (const std::string& call : fresh.calls)
        if (call.rfind("play ", 0) == 0 || call.rfind("suspend ", 0) == 0)
            steps.push_back(call);
    const std::string noLayers = "'Abov': comp 0, 'Blow': comp 0";
    // The layer is shown before it is copied, so the copy is visible too. The last step names the
    // original by its ID because the target is the copy by then.
    const std::vector<std::string> expected{
        kSuspend,
        "play 'Shw ' mode 2 {'null': #Act ['Lyr ' 'Ordn' 'Trgt']}",
        kRasterizeText,
        "play 'Dplc' mode 2 {'null': #Act ['Lyr ' 'Ordn' 'Trgt'], 'Nm  ': TEXT \"Kalvane 3 #1\", 'Vrsn': long 2}",
        FilterPlay(2, noLayers),
        "play 'Hd  ' mode 2 {'null': #Act ['Lyr ' id 100]}"};
    EXPECT_EQ(steps, expected);
    ASSERT_EQ(photo.layers.size(), 2u);
    for (const ModelLayer& layer : photo.layers)
        EXPECT_EQ(layer.visible, layer.name == "Kalvane 3 #1") << layer.name;
    delete parameters.descriptor;
    parameters.descriptor = nullptr;
}

TEST_F(Automation, AddressKeysOfARecordedStepAreNeverReplayed)
{
    ProStateData settings;
    parameters.playInfo = kPlayOptionSilent;
    parameters.descriptor = new ActionDescriptorRecord;
    parameters.descriptor->Put(keyProSettings, typeRawData, std::vector<uint8_t>{'R'});
    // The addresses are of a real object, so the test does not depend on a bad pointer being
    // noticed. The raw settings above are replayed, while the layer keys come out as 0 instead of
    // the recorded address.
    for (const DescriptorKeyID key : {keyBatchSettings, keyGetImage, keySetImage, keyLayersAbove, keyLayersBelow})
        parameters.descriptor->Put(key, typeLargeInteger, AddressOf(&settings));
    EXPECT_EQ(DoIt(), 0);
    EXPECT_EQ(Steps().back(), FilterPlay(2, "'kvpd': tdta \"R\", 'Abov': comp 0, 'Blow': comp 0"));
}

TEST_F(Automation, SettingsHandedToTheBatchComeBackUntilTheBatchIsNotCancelled)
{
    // Each filter run hands a fresh copy back under BaAS; the batch dialog
    // is cancelled once, then applied.
    struct CancelledOnce : KVBatchCommand {
        RecordingHost* host = nullptr;
        DescriptorEventID event = 0;
        std::vector<ProStateData*> copies;
        std::vector<ProStateData*> seen;
        int32_t DoBatch(ProStateData* state) override
        {
            seen.push_back(state);
            // The count already includes this call: at the first, 1 < 2 puts copies[1] in place
            // for the filter's next run; at the second, 2 < 2 is false and no further copy is
            // offered.
            if (seen.size() < copies.size())
                host->playResults[event].Put(keyBatchSettings, typeLargeInteger, AddressOf(copies[seen.size()]));
            return seen.size() == 1 ? kBatchDialogCancelled : 0;
        }
    } batch;
    batch.host = &host;
    batch.event = filterEvent;
    // Made through the hand-over so that they are listed as live objects, which the check after
    // the run relies on.
    batch.copies = {KVSettingsHandOver::Create(ProStateData{}), KVSettingsHandOver::Create(ProStateData{})};
    host.playResults[filterEvent].Put(keyBatchSettings, typeLargeInteger, AddressOf(batch.copies[0]));
    KVAutomationServices services;
    services.batch = &batch;
    // Takes the place of the fixture's recording services for the rest of this test.
    KVAutomationServices::Install(services);

    EXPECT_EQ(DoIt(), 0);
    EXPECT_EQ(batch.seen, batch.copies) << "cancelled once: the filter ran again";
    // The copies should be gone by now, so their addresses are looked up but not followed.
    for (ProStateData* copy : batch.copies)
        EXPECT_FALSE(ZarvelLiveObjects::Contains(KVSettingsHandOver::kKind, copy)) << "deleted after its batch";
    EXPECT_EQ(parameters.descriptor->Find(keyBatchSettings), nullptr) << "the key is erased";
}

TEST_F(Automation, ApplyingABatchStackAnswersTheFiltersFailure)
{
    // Any address will do, since the test expects it to be passed on as a number under 'BaAS'.
    int batch = 0;
    EXPECT_EQ(BatchApplyStack(&batch), 0);
    host.FailPlay(filterEvent, 1017);
    EXPECT_EQ(BatchApplyStack(&batch), 1017);
    const std::vector<std::string> steps = Steps();
    // One play for each call, with no history step and no 'Istx' play; the failed play is recorded
    // as well.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], FilterPlay(2, "'BaAS': comp " + std::to_string(AddressOf(&batch))));
    host.calls.clear();
    host.model.Active().layers.front().smartObject = true;
    EXPECT_EQ(BatchApplyStack(&batch), 0) << "a smart object is left as it is";
    EXPECT_TRUE(Steps().empty());
}

TEST_F(Automation, TheBatchCommandRunsTheInstalledBatch)
{
    EXPECT_EQ(DoIt(BatchPluginMain), 0);
    // The state is null because this command starts without settings from a filter run.
    EXPECT_EQ(services.batchStates, std::vector<ProStateData*>{nullptr});
    services.batchAnswers = {kBatchDialogCancelled};
    EXPECT_EQ(DoIt(BatchPluginMain), 0) << "a cancelled dialog is no failure";
    KVAutomationServices::Install({});
    EXPECT_EQ(DoIt(BatchPluginMain), kZarvelMissingObject) << "without a batch command nothing can run";
}

} // namespace
