/*
 * Checks how an edited document is saved and closed for the session that handed it over, and how a
 * running bridge process is detected. A fake document is installed as the global document actions
 * and writes each call to a journal, so the tests compare the exact order of flatten, save and
 * close. A document with a path is saved according to its extension; one without falls back to the
 * path and state that HandOver stores in the session preferences. Failures are also checked
 * through the error log, which must hold one event for each. Process detection runs on a made-up
 * proc folder and app bundles in the test home.
 */
#include "KvaneConduitUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVIdentifiers.h"
#include "KvaneSessionPrefs.h"
#include "LoggedEvents.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

class FakeDocument : public KVConduitDocumentActions {
public:
    std::string path;  // empty: never saved
    // Returned by both SaveDocument overloads; 0 is success.
    int failSave = 0;
    std::vector<std::string> journal;

    int GetDocumentPath(std::string& out) override
    {
        // The error for an unsaved document is what sends the save to the handed-over path.
        if (path.empty())
            return -1;
        out = path;
        return 0;
    }
    int FlattenImage() override
    {
        journal.push_back("flatten");
        return 0;
    }
    int SaveDocument(const std::string& to, OSType format, int option, int flags) override
    {
        // An OSType packs four characters with the first in the highest byte, so 0x4A504547 reads
        // "JPEG". The fifth element ends the string.
        char code[5] = {static_cast<char>(format >> 24), static_cast<char>(format >> 16),
                        static_cast<char>(format >> 8), static_cast<char>(format), 0};
        journal.push_back("save " + to + " " + code + " " + std::to_string(option) + " " + std::to_string(flags));
        // The call is journalled before the error is returned, so a failed save still leaves its
        // entry.
        return failSave;
    }
    int SaveDocument() override
    {
        journal.push_back("save in place");
        return failSave;
    }
    int CloseDocument() override
    {
        journal.push_back("close");
        return 0;
    }
};

class Conduit : public ::testing::Test {
protected:
    void SetUp() override
    {
        KVConduitDocumentActions::Install(&document);
        // The tests count log events, so the log has to start empty.
        ZarvelErrors::ClearErrorLog();
    }
    // The installed pointer refers to a member of this fixture and must be withdrawn before that
    // member goes.
    void TearDown() override { KVConduitDocumentActions::Install(nullptr); }
    // Plays the other side of the hand-over by storing the path and the session state. The
    // synchronize writes them out, for the code under test to read through its own preferences.
    void HandOver(const std::string& path, int state)
    {
        KvaneSessionPrefs prefs;
        ASSERT_EQ(prefs.putString(KvaneSessionPrefs::kSmartObjectFilePath, path), 0);
        ASSERT_EQ(prefs.putInt(KvaneSessionPrefs::kSessionState, state), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }

    ScopedTestHome home;
    FakeDocument document;
};

TEST_F(Conduit, SavesInTheFormatOfTheFileNameWhateverItsCase)
{
    struct Case {
        const char* path;
        std::vector<std::string> journal;
    };
    // JPEG and TIFF are flattened before the save, while a PSD keeps its layers and goes straight
    // to it. Any other extension is saved in place, in its current format. The last row has its
    // dot in the folder name, which must not count as the extension of "ab".
    const Case cases[] = {
        {"/p/a.JPG", {"flatten", "save /p/a.JPG JPEG 12 1", "close"}},
        {"/p/a.jpeg", {"flatten", "save /p/a.jpeg JPEG 12 1", "close"}},
        {"/p/a.Jpg", {"flatten", "save /p/a.Jpg JPEG 12 1", "close"}},
        {"/p/a.psd", {"save /p/a.psd Pht3 0 3", "close"}},
        {"/p/a.PSD", {"save /p/a.PSD Pht3 0 3", "close"}},
        {"/p/a.Tif", {"flatten", "save /p/a.Tif TIFF 0 1", "close"}},
        {"/p/a.TIFF", {"flatten", "save /p/a.TIFF TIFF 0 1", "close"}},
        {"/p/a.png", {"save in place", "close"}},
        {"/p.jpg/ab", {"save in place", "close"}},
    };
    for (const Case& c : cases) {
        document.journal.clear();
        document.path = c.path;
        EXPECT_EQ(KvaneConduitUtils::SaveDocumentForConduit(), 0) << c.path;
        EXPECT_EQ(document.journal, c.journal) << c.path;
    }
}

TEST_F(Conduit, AFailedSaveLeavesTheDocumentOpen)
{
    document.path = "/p/a.tif";
    document.failSave = -36;
    EXPECT_EQ(KvaneConduitUtils::SaveDocumentForConduit(), -36);
    // There is no "close" entry: closing after a failed save would lose the edits.
    EXPECT_EQ(document.journal, (std::vector<std::string>{"flatten", "save /p/a.tif TIFF 0 1"}));
    const std::vector<LoggedEvent> events = LoggedEvents(ReadFileText(ZarvelErrors::LogPath()));
    ASSERT_EQ(events.size(), 1u) << "logged once, where the save failed";
    EXPECT_EQ(events[0].code, -36);
    EXPECT_TRUE(events[0].From("KvaneConduitUtils.cpp")) << events[0].file;
}

TEST_F(Conduit, ANeverSavedDocumentGoesToTheHandedOverFile)
{
    const std::string file = home.path() + "/Edited Photo.psd";
    WriteFileText(file, "psd");
    // The path is stored with a redundant "/./", yet the journal must show the plain one, so the
    // save uses the resolved path. The document's own path is empty here, which selects this
    // branch.
    HandOver(home.path() + "/./Edited Photo.psd", KvaneSessionPrefs::kSessionProcessing);
    EXPECT_EQ(KvaneConduitUtils::SaveDocumentForConduit(), 0);
    EXPECT_EQ(document.journal, (std::vector<std::string>{"save " + file + " Pht3 0 3", "close"}));
}

TEST_F(Conduit, TheHandedOverPathIsTrustedOnlyAsAnExistingFileOfAnActiveHandOver)
{
    std::string path;
    EXPECT_EQ(KvaneConduitUtils::GetSmartObjectFilePathFromConduit(path), 1009) << "no key";
    // With no path of its own, the document depends on the same look-up, whose code comes back
    // unchanged.
    EXPECT_EQ(KvaneConduitUtils::SaveDocumentForConduit(), 1009);
    // Each failed look-up is logged once, where it is found, not again by
    // the save that passes it up.
    const std::vector<LoggedEvent> events = LoggedEvents(ReadFileText(ZarvelErrors::LogPath()));
    ASSERT_EQ(events.size(), 2u);
    for (const LoggedEvent& event : events) {
        EXPECT_EQ(event.code, 1009);
        EXPECT_TRUE(event.From("KvaneConduitUtils.cpp")) << event.file;
    }
    // Equal line numbers show that both events come from the one place in the look-up, whether it
    // was called directly or by the save.
    EXPECT_EQ(events[0].line, events[1].line);

    const std::string file = home.path() + "/photo.jpg";
    WriteFileText(file, "jpeg");
    // The file exists, so only the state can be the cause: 3 is not the processing state.
    HandOver(file, 3);
    EXPECT_EQ(KvaneConduitUtils::GetSmartObjectFilePathFromConduit(path), 1006) << "the hand-over is over";
    HandOver(home.path() + "/missing.jpg", KvaneSessionPrefs::kSessionProcessing);
    EXPECT_EQ(KvaneConduitUtils::GetSmartObjectFilePathFromConduit(path), 1016);
    // Existing is not enough: a folder gets the same code as a path with nothing there.
    HandOver(home.path(), KvaneSessionPrefs::kSessionProcessing);
    EXPECT_EQ(KvaneConduitUtils::GetSmartObjectFilePathFromConduit(path), 1016) << "a folder is no file";
    const std::string link = home.path() + "/link.jpg";
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    HandOver(link, KvaneSessionPrefs::kSessionProcessing);
    ASSERT_EQ(KvaneConduitUtils::GetSmartObjectFilePathFromConduit(path), 0);
    // The link is followed to its target, so a later save would write the photograph itself and
    // not replace the link.
    EXPECT_EQ(path, file) << "the real path";
    // 5000 characters exceed Linux's limit of 4096 bytes for a path, so resolving fails with an
    // error other than the one for an absent file.
    HandOver(std::string(5000, 'a'), KvaneSessionPrefs::kSessionProcessing);
    EXPECT_EQ(KvaneConduitUtils::GetSmartObjectFilePathFromConduit(path), kZarvelErrNoMem);
    EXPECT_TRUE(document.journal.empty()) << "nothing was saved";
}

TEST_F(Conduit, TheBridgeRunsWhenAProcessOfItsBundleDoes)
{
    // Builds the least that makes an app bundle, an Info.plist with the identifier and an
    // executable named in it, and returns the executable's path. The executable is empty because
    // it is only linked to, not run.
    auto bundle = [&](const std::string& name, const char* identifier) {
        const std::string contents = home.path() + "/" + name + ".app/Contents";
        EXPECT_TRUE(MakeFolders(contents + "/Linux", 0755));
        WriteFileText(contents + "/Info.plist",
                      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>CFBundleIdentifier</key><string>") +
                          identifier + "</string><key>CFBundleExecutable</key><string>" + name +
                          "</string></dict></plist>\n");
        WriteFileText(contents + "/Linux/" + name, "");
        return contents + "/Linux/" + name;
    };
    const std::string bridge = bundle("KvanePalette", KVIdentifiers::kSessionDomain);
    const std::string other = bundle("Other", "com.example.other");
    // Mimics Linux's /proc, where each process has a folder named by its number with an exe link
    // to its program. The "self" folder has neither a number nor a link here and must not upset
    // the scan.
    const std::string proc = home.path() + "/proc";
    ASSERT_TRUE(MakeFolders(proc + "/12", 0755));
    ASSERT_TRUE(MakeFolders(proc + "/self", 0755));
    ASSERT_EQ(symlink(other.c_str(), (proc + "/12/exe").c_str()), 0);
    // Process 12 belongs to a bundle with another identifier, so a running app is not enough for a
    // match.
    EXPECT_FALSE(KvaneConduitUtils::IsAnyConduitRunning(proc));
    ASSERT_TRUE(MakeFolders(proc + "/345", 0755));
    ASSERT_EQ(symlink(bridge.c_str(), (proc + "/345/exe").c_str()), 0);
    EXPECT_TRUE(KvaneConduitUtils::IsAnyConduitRunning(proc));
    // A proc folder that does not exist counts as no bridge running.
    EXPECT_FALSE(KvaneConduitUtils::IsAnyConduitRunning(home.path() + "/none"));
    // The machine's own processes: a bridge may run beside the tests.
    EXPECT_EQ(KvaneConduitUtils::IsAnyConduitRunning(), KvaneConduitUtils::IsAnyConduitRunning("/proc"));
}

} // namespace
