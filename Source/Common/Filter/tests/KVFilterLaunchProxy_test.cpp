// The launch code's state machine over the preference, the welcome
// chooser, the mode switches, results and failures, with scripted windows.
#include "KVFilterLaunchProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KVBatchStackSource.h"
#include "KVPreferences.h"
#include "KVPresetLibrary.h"
#include "KVScriptParams.h"
#include "ProStateData.h"
#include "ZarvelLiveObjects.h"
#include "ScopedTestHome.h"
#include "SuiteHouse.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelFileUtils.h"
#include "ZarvelPSImageCache.h"
#include "support/FakeFilterHost.h"
#include "support/FakeFilterServices.h"

namespace {

using Journal = std::vector<std::string>;

// These tests call DoFilter and BatchFilterApplyStack directly, without the entry. The fixture
// therefore sets the filter record the launch code reads from, and installs scripted windows whose
// calls and alerts end up in services.journal. A test scripts the runs, launches, and compares the
// status, the journal and what the host's descriptor recorded.
class LaunchProxy : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<FakeFilterHost>(kImageModeRGB, 16, 8);
        host->image.assign(16 * 8 * 3, 90);
        // Points into the host made above, so the host has to come first, and TearDown clears the
        // pointer while the host still exists.
        SuiteHouse::m_pFilterRecord = &host->Record();
        services.Install();
    }
    void TearDown() override
    {
        FakeFilterServices::Uninstall();
        SuiteHouse::m_pFilterRecord = nullptr;
    }
    // A failed assertion leaves only this helper; the calling test goes on with whatever
    // preference is stored.
    void SetStartInWizard(int value)
    {
        KVPreferences prefs;
        ASSERT_EQ(prefs.putInt(KVPreferences::kStartInWizardMode, value), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }
    // Runs the filter on a descriptor with the dialog shown.
    long RunShown(PIActionDescriptor descriptor = nullptr)
    {
        PIActionDescriptor d = descriptor;
        // Without a descriptor of the caller's, an empty one is made and freed again here; one
        // passed in stays the caller's to free.
        if (d == nullptr)
            static_cast<void>(Descriptors().Make(&d));
        host->SetDescriptor(d, kPlayOptionDisplay);
        const long status = DoFilter(d);
        if (descriptor == nullptr)
            Descriptors().Free(d);
        return status;
    }
    bool Recorded(DescriptorKeyID key) const
    {
        // RecordedDescriptor hands out a descriptor that the caller has to free, and null when
        // nothing was recorded, which counts as the key being absent.
        PIActionDescriptor d = host->RecordedDescriptor();
        Boolean has = 0;
        if (d != nullptr) {
            static_cast<void>(Descriptors().HasKey(d, key, &has));
            Descriptors().Free(d);
        }
        return has != 0;
    }

    // What the automation plug-in does with the settings handed over: it
    // owns and deletes them.
    void TakeHandedOverSettings()
    {
        PIActionDescriptor d = host->RecordedDescriptor();
        ASSERT_NE(d, nullptr);
        int64_t address = 0;
        EXPECT_EQ(Descriptors().GetInteger64(d, keyBatchSettings, &address), 0);
        Descriptors().Free(d);
        void* settings = nullptr;
        // The recorded number is turned into a pointer only through the live-object lookup, under
        // the kind the settings were registered with.
        ASSERT_EQ(ZarvelLiveObjects::Resolve(KVSettingsHandOver::kKind, static_cast<uint64_t>(address), settings), 0);
        ASSERT_NE(settings, nullptr);
        // The address in the recorded descriptor is dead from here on; later checks may only ask
        // whether the key is present.
        KVSettingsHandOver::Delete(static_cast<ProStateData*>(settings));
    }

    ScopedTestHome home;
    std::unique_ptr<FakeFilterHost> host;
    FakeFilterServices services;
};

// The fields of a ScriptedRun are, in order, the status of the window's init, the dialog result,
// the autopilot's status and the chooser's answer. The results used here are 1 for accepted, 2 for
// cancelled, 3 for switching mode and 4 for handing over to the batch.
ScriptedRun Result(int result) { return ScriptedRun{0, result, 0, kWelcomeChoiceWithPeople}; }
ScriptedRun Choose(KVWelcomeChoice choice) { return ScriptedRun{0, 1, 0, choice}; }
// The accepted dialog result must not matter: a window whose init failed is never run.
ScriptedRun InitFails(int code) { return ScriptedRun{code, kDialogResultOK, 0, kWelcomeChoiceWithPeople}; }

// Each window takes the next run from its own list, and the journal shows the order in which the
// lists were used. In the guided, full control, chooser, guided case the first guided run returns
// 3 and opens full control, whose 3 leads back to the chooser; the second guided run returns 1 and
// its settings are recorded. Cancels end without an alert, failures with one.
TEST_F(LaunchProxy, StateMachine)
{
    struct Case {
        const char* name;
        int startInWizard;  // -1: key missing
        std::vector<ScriptedRun> welcome, wizard, pro;
        long status;
        Journal journal;
        DescriptorKeyID recorded;  // 0: nothing recorded
    };
    const Case cases[] = {
        {"missing preference shows the chooser", -1, {Choose(kWelcomeChoiceWithPeople)}, {Result(1)}, {}, 0,
         {"welcome.init", "welcome.run", "wizard.init", "wizard.run"}, keyWizardSettings},
        {"preference off opens full control", 0, {}, {}, {Result(1)}, 0, {"pro.init", "pro.run"}, keyProSettings},
        {"chooser asks for full control", 1, {Choose(kWelcomeChoicePro)}, {}, {Result(1)}, 0,
         {"welcome.init", "welcome.run", "pro.init", "pro.run"}, keyProSettings},
        {"chooser cancelled", 1, {ScriptedRun{0, 2, 0, kWelcomeChoicePro}}, {}, {}, kUserCanceledErr,
         {"welcome.init", "welcome.run"}, 0},
        {"guided cancelled", 1, {Choose(kWelcomeChoiceWithPeople)}, {Result(2)}, {}, kUserCanceledErr,
         {"welcome.init", "welcome.run", "wizard.init", "wizard.run"}, 0},
        {"full control to batch", 0, {}, {}, {Result(4)}, 0, {"pro.init", "pro.run"}, keyBatchSettings},
        {"full control cancelled", 0, {}, {}, {Result(2)}, kUserCanceledErr, {"pro.init", "pro.run"}, 0},
        {"guided, full control, chooser, guided", 1,
         {Choose(kWelcomeChoiceWithPeople), Choose(kWelcomeChoiceWithoutPeople)}, {Result(3), Result(1)}, {Result(3)},
         0,
         {"welcome.init", "welcome.run", "wizard.init", "wizard.run", "pro.init", "pro.run", "welcome.init",
          "welcome.run", "wizard.init", "wizard.run"},
         keyWizardSettings},
        {"full control switched back to full control", 0, {Choose(kWelcomeChoicePro)}, {}, {Result(3), Result(1)}, 0,
         {"pro.init", "pro.run", "welcome.init", "welcome.run", "pro.init", "pro.run"}, keyProSettings},
        {"second chooser cancelled", 0, {ScriptedRun{0, 2, 0, kWelcomeChoicePro}}, {}, {Result(3)}, kUserCanceledErr,
         {"pro.init", "pro.run", "welcome.init", "welcome.run"}, 0},
        {"failed controller init is a failure, not a cancel", 0, {}, {}, {InitFails(1017)}, 1017,
         {"pro.init", "alert 16109"}, 0},
        {"failed chooser init", 1, {InitFails(1002)}, {}, {}, 1002, {"welcome.init", "alert 16109"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the fixture's own SetUp, or the previous case's, before the services it installed
        // are replaced.
        TearDown();
        services = FakeFilterServices{};
        // Has to exist before the preference is written: each case starts with an empty home, so
        // -1 really means a missing key and not the value of the case before.
        ScopedTestHome caseHome;
        SetUp();
        if (c.startInWizard >= 0)
            SetStartInWizard(c.startInWizard);
        services.welcomeRuns.assign(c.welcome.begin(), c.welcome.end());
        services.wizardRuns.assign(c.wizard.begin(), c.wizard.end());
        services.proRuns.assign(c.pro.begin(), c.pro.end());
        EXPECT_EQ(RunShown(), c.status);
        EXPECT_EQ(services.journal, c.journal);
        // Settings handed to the batch belong to the receiver, so the test has to take and delete
        // them. The key stays in the recording and is still found below.
        if (c.recorded == keyBatchSettings)
            TakeHandedOverSettings();
        if (c.recorded != 0) {
            EXPECT_TRUE(Recorded(c.recorded));
        } else {
            // A launch that was cancelled or failed must leave none of the three kinds of settings
            // behind.
            EXPECT_FALSE(Recorded(keyProSettings) || Recorded(keyWizardSettings) || Recorded(keyBatchSettings));
        }
        if (c.status != 0) {
            EXPECT_FALSE(services.progressVisible) << "no progress window is left after a failure";
        }
    }
}

// The scheduled update check runs as an interactive launch starts, unless
// the user turned it off in the preferences.
TEST_F(LaunchProxy, AnInteractiveLaunchChecksForUpdatesUnlessTurnedOff)
{
    int checks = 0;
    // Works on a copy of the installed services, so the scripted windows stay in place and only
    // the update check is replaced.
    KVFilterServices installed = KVFilterServices::Installed();
    installed.scheduledUpdateCheck = [&checks] { ++checks; };
    KVFilterServices::Install(std::move(installed));
    SetStartInWizard(0);
    // One cancelled run for each of the two launches. The check is counted although the user
    // cancels, because it runs as the launch starts.
    services.proRuns.assign({Result(2), Result(2)});
    EXPECT_EQ(RunShown(), kUserCanceledErr);
    EXPECT_EQ(checks, 1);

    KVPreferences prefs;
    ASSERT_EQ(prefs.putInt(KVPreferences::kCheckForUpdate, 0), 0);
    ASSERT_EQ(prefs.synchronize(), 0);
    EXPECT_EQ(RunShown(), kUserCanceledErr);
    // Still 1: the second launch read the changed preference and left the check out.
    EXPECT_EQ(checks, 1);
}

// No start preference is set, so the launch begins with the chooser. The path is guided, full
// control, chooser, guided; the vectors below hold one entry for each window opened, so their
// second guided entry belongs to the run after the switch back.
TEST_F(LaunchProxy, SecondGuidedRunSkipsTheSkinStepAndGetsNoSurroundingLayers)
{
    // The test keeps its own reference throughout. A count of 1 after the launch means that each
    // model that used the layers has given its reference back.
    ZarvelPSImageCache* above = new ZarvelPSImageCache(0, false);
    ASSERT_EQ(above->Create(kImageModeRGB, 16, 8, 1, 3, 0, 0, 0), 0);
    PIActionDescriptor d = DescriptorWithInteger64(keyLayersAbove, static_cast<int64_t>(reinterpret_cast<uintptr_t>(above)));
    services.welcomeRuns = {Choose(kWelcomeChoiceWithPeople), Choose(kWelcomeChoiceWithoutPeople)};
    services.wizardRuns = {Result(3), Result(1)};
    services.proRuns = {Result(3)};
    EXPECT_EQ(RunShown(d), 0);
    EXPECT_EQ(services.wizardSkipEpiblend, (std::vector<bool>{false, true}));
    EXPECT_EQ(services.wizardHadSurrounding, (std::vector<bool>{true, false}));
    EXPECT_EQ(services.proHadSurrounding, (std::vector<bool>{true}));
    EXPECT_EQ(above->m_refCount.load(), 1) << "every model released its reference";
    Descriptors().Free(d);
    ZarvelPSImageCache::Release(above);
}

TEST_F(LaunchProxy, ADeadAddressInAbovIsRefused)
{
    SetStartInWizard(0);
    // Aligned and readable but never registered, so it is the live-object lookup that refuses it.
    alignas(8) static char notACache[64];
    PIActionDescriptor d = DescriptorWithInteger64(keyLayersAbove, static_cast<int64_t>(reinterpret_cast<uintptr_t>(notACache)));
    services.proRuns = {Result(1)};
    // DoFilter returns the full code; it is cut to 16 bits only in the entry. The scripted run
    // stays unused, as the address is checked before any window is made.
    EXPECT_EQ(RunShown(d), kZarvelErrPARM);
    EXPECT_EQ(services.journal, (Journal{"alert 16109"}));
    Descriptors().Free(d);
}

TEST_F(LaunchProxy, OutOfMemoryWhileReadingTheImageAlerts16108)
{
    SetStartInWizard(1);
    services.welcomeRuns = {Choose(kWelcomeChoiceWithPeople)};
    // Makes the host's advanceState fail, and with it the read of the image. The journal shows
    // that the read comes after the chooser and before the guided window, which is why no guided
    // run is scripted.
    host->failAdvance = kMemFullErr;
    EXPECT_EQ(RunShown(), kMemFullErr);
    // Running out of memory has an alert of its own; the other failures in these tests raise
    // 16109.
    EXPECT_EQ(services.journal, (Journal{"welcome.init", "welcome.run", "alert 16108"}));
}

TEST_F(LaunchProxy, UnreadableRecordedSettingsEndWithTheReadsCode)
{
    SetStartInWizard(0);
    PIActionDescriptor d = nullptr;
    ASSERT_EQ(Descriptors().Make(&d), 0);
    char junk[] = "not a preset";
    // 13 bytes with the closing zero: the key is present, so the launch tries to read the settings
    // instead of starting with fresh ones.
    ASSERT_EQ(Descriptors().PutData(d, keyProSettings, sizeof junk, junk), 0);
    services.proRuns = {Result(1)};
    const long status = RunShown(d);
    // The exact code is left open; it only has to be neither success nor a cancel, which would
    // hide the failure from the user.
    EXPECT_NE(status, 0);
    EXPECT_NE(status, kUserCanceledErr);
    EXPECT_EQ(services.journal, (Journal{"alert 16109"}));
    Descriptors().Free(d);
}

TEST_F(LaunchProxy, AFailedRecordingIsAFailureAndRecordsNothing)
{
    SetStartInWizard(0);
    services.proRuns = {Result(1)};
    // The dialog is still accepted, and the failure comes only when the settings are to be stored
    // in the host's descriptor. An accepted window alone is therefore not a successful launch.
    host->Record().handleProcs = nullptr;
    EXPECT_EQ(RunShown(), kZarvelErrParm);
    EXPECT_EQ(services.journal, (Journal{"pro.init", "pro.run", "alert 16109"}));
}

TEST_F(LaunchProxy, SilentReplays)
{
    // Neither kvpd nor kvwd: the guided replay fails with 'Parm', logged.
    PIActionDescriptor empty = nullptr;
    ASSERT_EQ(Descriptors().Make(&empty), 0);
    host->SetDescriptor(empty, kPlayOptionSilent);
    EXPECT_EQ(DoFilter(empty), kZarvelErrParm);
    EXPECT_TRUE(DoNotShowUI());
    EXPECT_EQ(services.journal, Journal{}) << "no window and no alert";

    // Settings recorded by a full-control run are rendered by the
    // autopilot, whose failure is the replay's.
    SetStartInWizard(0);
    services.proRuns = {Result(1)};
    // The empty descriptor is used again, this time with the dialog shown, to get a genuine
    // recording for the replays.
    ASSERT_EQ(RunShown(empty), 0);
    Descriptors().Free(empty);
    for (const int autoPilot : {0, 1017}) {
        // Fetched anew for each replay, because the descriptor is freed at the end of every round.
        PIActionDescriptor replay = host->RecordedDescriptor();
        ASSERT_NE(replay, nullptr);
        host->SetDescriptor(replay, kPlayOptionSilent);
        services.journal.clear();
        // The third field is what the autopilot returns. No dialog runs in a silent replay, so the
        // result field plays no part.
        services.proRuns = {ScriptedRun{0, 0, autoPilot, kWelcomeChoicePro}};
        EXPECT_EQ(DoFilter(replay), autoPilot);
        EXPECT_EQ(services.journal, (Journal{"pro.init", "pro.autopilot"}));
        Descriptors().Free(replay);
    }
}

// As constructed it describes a batch with nothing to apply; a test sets either a state, or stack
// type 1 and a preset name.
class FakeBatch : public KVBatchStackSource {
public:
    int32_t stackType = 0;
    std::string presetName;
    ProStateData* state = nullptr;
    // Starts as true, so a test can see that ClearOwnsStack was called.
    bool ownsStack = true;
    int32_t StackType() const override { return stackType; }
    std::string StackPresetName() const override { return presetName; }
    ProStateData* HandedInState() const override { return state; }
    void ClearOwnsStack() override { ownsStack = false; }
};

TEST_F(LaunchProxy, BatchApplication)
{
    EXPECT_EQ(BatchFilterApplyStack(nullptr), 0);

    FakeBatch nothing;
    EXPECT_EQ(BatchFilterApplyStack(&nothing), 0);
    EXPECT_EQ(services.journal, Journal{}) << "nothing to apply, image untouched";

    // A local object applied twice below, so the launch code must leave it intact and must not
    // delete it.
    ProStateData state;
    FakeBatch handed;
    handed.state = &state;
    services.proRuns = {ScriptedRun{0, 0, 0, kWelcomeChoicePro}};
    EXPECT_EQ(BatchFilterApplyStack(&handed), 0);
    // Applying a state handed in takes the ownership of the stack away from the batch.
    EXPECT_FALSE(handed.ownsStack);
    EXPECT_EQ(services.journal, (Journal{"pro.init", "pro.autopilot"}));

    services.journal.clear();
    services.proRuns = {ScriptedRun{0, 0, 1017, kWelcomeChoicePro}};
    EXPECT_EQ(BatchFilterApplyStack(&handed), 1017) << "a failed render is the batch's failure";

    FakeBatch missingPreset;
    missingPreset.stackType = 1;
    missingPreset.presetName = "No Such Preset";
    EXPECT_NE(BatchFilterApplyStack(&missingPreset), 0);
    // A preset that cannot be read is logged, never shown, in a batch.
    std::string folder;
    static_cast<void>(GetStackPresetFolderPath(folder));
    // A file with the right name in the right folder, so the preset is found and it is the reading
    // that fails, unlike the missing preset above.
    WriteFileText(folder + "/Broken.kvpe", "not a property list");
    FakeBatch broken;
    broken.stackType = 1;
    broken.presetName = "Broken";
    services.journal.clear();
    // Emptied so that the alert line looked for below can only come from this application.
    ZarvelErrors::ClearErrorLog();
    EXPECT_NE(BatchFilterApplyStack(&broken), 0);
    EXPECT_EQ(services.journal, Journal{});
    // The silent alert's line says in words what failed.
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("Alert> the preset could not be read (code 16104)\n"),
              std::string::npos)
        << ReadFileText(ZarvelErrors::LogPath());

    FakeBatch escaping;
    escaping.stackType = 1;
    // The name would lead out of the preset folder, so it is refused with a parameter error
    // instead of being looked up.
    escaping.presetName = "../../outside";
    EXPECT_EQ(BatchFilterApplyStack(&escaping), kZarvelErrPARM);
}

TEST_F(LaunchProxy, StackPresetsAreNamedWithOrWithoutTheirExtension)
{
    KVPresetLibrary library;
    KVPresetCategory* portraits = library.CreateCategory("Portraits");
    ASSERT_NE(portraits, nullptr);
    ASSERT_EQ(library.SavePreset(portraits, "Warm", ProStateData{}, nullptr, nullptr), 0);
    struct Case {
        const char* name;
        int32_t status;
    };
    // The third name would end at the same existing preset, yet it is refused: a parent step is
    // not accepted even where the path stays inside the folder. A leading slash is refused as
    // well.
    for (const Case& c : {Case{"Portraits/Warm", 0}, Case{"Portraits/Warm.kvpe", 0},
                          Case{"Portraits/../Portraits/Warm", kZarvelErrPARM}, Case{"/Portraits/Warm", kZarvelErrPARM},
                          Case{"..", kZarvelErrPARM}}) {
        SCOPED_TRACE(c.name);
        FakeBatch batch;
        batch.stackType = 1;
        batch.presetName = c.name;
        services.journal.clear();
        // Assigned afresh for each name, since a refused name leaves its run unused and the
        // journal empty.
        services.proRuns = {ScriptedRun{0, 0, 0, kWelcomeChoicePro}};
        EXPECT_EQ(BatchFilterApplyStack(&batch), c.status);
        EXPECT_EQ(services.journal, c.status == 0 ? (Journal{"pro.init", "pro.autopilot"}) : Journal{});
    }
}

} // namespace
