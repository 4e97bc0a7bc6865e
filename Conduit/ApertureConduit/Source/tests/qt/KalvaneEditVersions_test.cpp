// kalvane edit --versions end to end under the test display: the real
// program hands copies of a real photo to the real edit plug-in bundle,
// whose presets window and the filter's windows are driven by the window
// script as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KVPreferences.h"
#include "ScopedTestHome.h"
#include "WindowScript.h"
#include "ZarvelFileUtils.h"
#include "support/ApertureTestFiles.h"

namespace fs = std::filesystem;

namespace {

struct VersionsRun {
    int status = -1;
    std::string errors;
};

class KalvaneEditVersions : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.KeepUpdateChecksOnLoopback();
        folder = home.path() + "/work";
        fs::create_directories(folder);
        // The user chose to start in full control: no welcome chooser.
        KVPreferences preferences;
        ASSERT_EQ(preferences.putInt(KVPreferences::kStartInWizardMode, 0), 0);
        ASSERT_EQ(preferences.synchronize(), 0);
        std::string presets;
        static_cast<void>(GetStackPresetFolderPath(presets));
        fs::create_directories(presets + "/Warm");
        fs::copy_file(KV_SAMPLES_DIR "/warm-clarity.kvpe", presets + "/Warm/Clarity.kvpe");
    }
    // Copies of the sample photo, "1.png" on; their names.
    std::vector<std::string> Photos(int count)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            names.push_back(std::to_string(i) + ".png");
            fs::copy_file(KV_SAMPLES_DIR "/chelsea.png", folder + "/" + names.back());
        }
        original = FileBytes(folder + "/1.png");
        return names;
    }
    // kalvane with its arguments, the files given by name in the work
    // folder; never longer than three minutes.
    VersionsRun Kalvane(const std::string& arguments, const std::vector<std::string>& files, const std::string& script)
    {
        std::string command = "cd '" + folder + "' && timeout 180 " + WindowScriptCommand(script) + "'" +
                              KV_KALVANE_PROGRAM + "' " + arguments;
        for (const std::string& file : files)
            command += " '" + file + "'";
        command += " > /dev/null 2> errors.txt";
        VersionsRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(folder + "/errors.txt");
        run.errors.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    ScopedTestHome home;
    std::string folder;
    std::vector<char> original;
};

TEST_F(KalvaneEditVersions, OpenGivesTheOtherVersionsTheFirstRunsOwnResult)
{
    const std::vector<std::string> photos = Photos(3);
    // Brightness +30 (the slider shows the value offset by 100).
    const VersionsRun edit =
        Kalvane("edit --versions", photos, "Confirm=Continue;_openButton;ToneBrightnessSlider=130;ApplyButton");
    ASSERT_EQ(edit.status, 0) << edit.errors;
    const std::vector<uint8_t> first = FilePixels(Path(photos[0]));
    EXPECT_NE(first, FilePixels(KV_SAMPLES_DIR "/chelsea.png")) << "the first version was corrected";
    EXPECT_EQ(FilePixels(Path(photos[1])), first);
    EXPECT_EQ(FilePixels(Path(photos[2])), first);

    // The same settings applied silently by kalvane apply: the full-control
    // window left them as the last used preset.
    std::string lastUsed;
    static_cast<void>(GetStackPresetFolderPath(lastUsed));
    lastUsed += "/Recently Used/Last Used 1.kvpe";
    ASSERT_TRUE(fs::exists(lastUsed));
    fs::copy_file(KV_SAMPLES_DIR "/chelsea.png", Path("silent.png"));
    const VersionsRun apply = Kalvane("apply --in-place --preset '" + lastUsed + "'", {"silent.png"}, "");
    ASSERT_EQ(apply.status, 0) << apply.errors;
    EXPECT_EQ(FilePixels(Path("silent.png")), first);
}

TEST_F(KalvaneEditVersions, CancelLeavesEveryFileByteIdentical)
{
    const std::vector<std::string> photos = Photos(3);
    const VersionsRun edit = Kalvane("edit --versions", photos, "_presetList=Warm/Clarity;_cancelButton");
    EXPECT_EQ(edit.status, 130) << edit.errors;
    for (const std::string& photo : photos)
        EXPECT_EQ(FileBytes(Path(photo)), original) << photo;
}

TEST_F(KalvaneEditVersions, ApplyPresetRunsOnTenAtOnceAndOnElevenOnlyOnceConfirmed)
{
    fs::copy_file(KV_SAMPLES_DIR "/chelsea.png", Path("silent.png"));
    ASSERT_EQ(Kalvane("apply --in-place --preset '" KV_SAMPLES_DIR "/warm-clarity.kvpe'", {"silent.png"}, "").status, 0);
    const std::vector<uint8_t> applied = FilePixels(Path("silent.png"));

    struct Case {
        int versions;
        const char* answer;
        int status;
        bool changed;
    };
    // Ten never asks, so a scripted Cancel is never used.
    for (const Case& c : {Case{10, "Cancel", 0, true}, Case{11, "Cancel", 130, false}}) {
        SCOPED_TRACE(std::to_string(c.versions) + " versions");
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::vector<std::string> photos = Photos(c.versions);
        const VersionsRun run =
            Kalvane("edit --versions", photos,
                    std::string("Confirm=") + c.answer + ";_presetList=Warm/Clarity;_applyPresetButton");
        EXPECT_EQ(run.status, c.status) << run.errors;
        for (const std::string& photo : photos) {
            if (c.changed)
                EXPECT_EQ(FilePixels(Path(photo)), applied) << photo;
            else
                EXPECT_EQ(FileBytes(Path(photo)), original) << photo;
        }
    }
}

} // namespace
