// The bridge session as the automation plug-in reads it: the play option,
// the preset applied once, and which document is handed back.

#include <gtest/gtest.h>

#include "KVConduitSession.h"
#include "KVFilterDriving.h"
#include "KvaneSessionPrefs.h"
#include "ScopedTestHome.h"
#include "support/RecordingHost.h"

namespace {

class ConduitSession : public ::testing::Test {
protected:
    // Both files exist on disk, so the cases differ in which document is active and not in whether
    // its file can be found. The one document added here is the active one that the cases rewrite.
    void SetUp() override
    {
        handed = home.path() + "/handed.tif";
        WriteFileText(handed, "image");
        WriteFileText(home.path() + "/own.tif", "image");
        host.model.AddDocument("handed.tif");
    }
    // IsHandedOverDocument takes no arguments and learns the state and the file from the stored
    // preferences, so they have to be synchronised before it is called.
    void Session(int state, const std::string& file)
    {
        KvaneSessionPrefs prefs;
        ASSERT_EQ(prefs.putInt(KvaneSessionPrefs::kSessionState, state), 0);
        ASSERT_EQ(prefs.putString(KvaneSessionPrefs::kSmartObjectFilePath, file), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }

    ScopedTestHome home;
    RecordingHost host;
    std::string handed;
};

TEST_F(ConduitSession, OnlyTheDocumentBeingHandedOverGoesBack)
{
    struct Case {
        const char* what;
        int state;
        std::string documentPath;  // empty: a document never saved
        const char* title;
        bool handedOver;
    };
    // The hand-over counts only in state 1. A saved document is then compared by its path. One
    // without a path is compared by its title with the name of the handed file, so "handed.tif"
    // matches and "Untitled-1" does not.
    const std::vector<Case> cases = {
        {"the handed file, hand-over in progress", 1, handed, "handed.tif", true},
        {"the user's own document", 1, home.path() + "/own.tif", "own.tif", false},
        {"the hand-over has ended", 3, handed, "handed.tif", false},
        {"settings answered, nothing handed yet", 0, handed, "handed.tif", false},
        {"an unsaved document named as the handed file", 1, "", "handed.tif", true},
        {"an unsaved document of another name", 1, "", "Untitled-1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session(c.state, handed);
        host.model.Active().path = c.documentPath;
        host.model.Active().title = c.title;
        EXPECT_EQ(KVConduitSession::IsHandedOverDocument(), c.handedOver);
    }
}

TEST_F(ConduitSession, ThePlayOptionAndThePresetComeFromTheSession)
{
    EXPECT_EQ(GetConduitPlayMode(), kPlayOptionDisplay) << "no session: the dialog";
    std::string preset = "kept";
    // A missing key is reported by its own code and leaves the caller's string untouched.
    EXPECT_EQ(GetPresetFromConduit(preset), kZarvelPrefKeyMissing);
    EXPECT_EQ(preset, "kept");
    {
        KvaneSessionPrefs prefs;
        ASSERT_EQ(prefs.putBool(KvaneSessionPrefs::kShowPluginUI, false), 0);
        ASSERT_EQ(prefs.putString(KvaneSessionPrefs::kPresetName, "/presets/Warm.kvpe"), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }
    EXPECT_EQ(GetConduitPlayMode(), kPlayOptionSilent);
    EXPECT_EQ(GetPresetFromConduit(preset), 0);
    EXPECT_EQ(preset, "/presets/Warm.kvpe");
    // Clearing leaves an empty name in place and does not remove the key, so the next read
    // succeeds with 0 and does not return kZarvelPrefKeyMissing.
    KVConduitSession::ClearPresetName();
    EXPECT_EQ(GetPresetFromConduit(preset), 0);
    EXPECT_EQ(preset, "") << "a bridge preset is applied once";
}

} // namespace
