/*
 * Runs ZarvelPreferences against real property list files in a test home: typed reads, pending
 * writes, sharing between processes, and loads or saves that fail. The usual pattern is to put
 * values through one object, let it synchronize or go out of scope, and then open a second object
 * on the same domain, so that the answer must come from the file and not from memory. Results are
 * 0 or an event code, and several tests also look for that code in the error log. The log is
 * shared by all objects and by child processes, so the fixture clears it before each test, and a
 * test clears it again where an earlier entry would satisfy a later check.
 */
#include "ZarvelPreferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KVPreferences.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "ZarvelFileLock.h"
#include "support/ChildProcess.h"

namespace {

constexpr const char* kDomain = "com.example.preferences-test";

class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZarvelErrors::ClearErrorLog();
        // create_directories returns true only when it made a folder, so this also proves that the
        // test does not start on a config folder left by another one.
        ASSERT_TRUE(std::filesystem::create_directories(home.config()));
    }
    std::string log() const { return ReadFileText(ZarvelErrors::LogPath()); }
    // The closing parenthesis is part of the text searched for, so asking for code 100 would not
    // match an entry for 1008.
    bool logged(int code) const
    {
        return log().find("Event (" + std::to_string(code) + ")") != std::string::npos;
    }
    // The domain is the file's base name. Tests use this path to plant, damage or inspect the file
    // without going through ZarvelPreferences.
    std::string file() const { return home.config() + "/" + kDomain + ".plist"; }

    ScopedTestHome home;
};

// ---------------------------------------------------------------- typed reads

constexpr const char* kStored = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>integer</key><integer>-5</integer>
	<key>zero</key><integer>0</integer>
	<key>wide</key><integer>4294967296</integer>
	<key>real</key><real>0.75</real>
	<key>true</key><true/>
	<key>text</key><string>abc</string>
	<key>number text</key><string>7</string>
	<key>yes text</key><string>YES</string>
	<key>dictionary</key><dict><key>a</key><integer>1</integer></dict>
</dict>
</plist>
)";

// One getter on one key, its out argument set beforehand to a sentinel:
// the result and what the out argument holds afterwards.
using Read = std::function<int(const ZarvelPreferences&, std::string&)>;

// Binds a member getter, a key and a sentinel into one callable, so that getters of different
// types fit in one table. The out argument is turned into text for the comparison. The key is
// captured as a pointer and must outlive the callable, which string literals do.
template <class T, class Getter>
Read Reading(const char* key, T sentinel, Getter getter)
{
    return [=](const ZarvelPreferences& prefs, std::string& shown) {
        // A fresh copy of the sentinel for each call, so one read cannot influence the next.
        T value = sentinel;
        const int result = (prefs.*getter)(key, value);
        std::ostringstream text;
        // boolalpha makes a bool print as true or false; numbers and strings are not affected by
        // it.
        text << std::boolalpha << value;
        shown = text.str();
        return result;
    };
}

// The sentinels differ from what a failed read leaves behind: getInt must replace 42 by 0, and
// getBool must replace true by false.
Read Int(const char* key) { return Reading(key, 42, &ZarvelPreferences::getInt); }
Read Bool(const char* key) { return Reading(key, true, &ZarvelPreferences::getBool); }
// For getFloat, getDouble and getString the rule is the opposite: on failure the out argument
// keeps the caller's value, so 2.5 or "default" must still be there.
Read Float(const char* key) { return Reading(key, 2.5f, &ZarvelPreferences::getFloat); }
Read Double(const char* key) { return Reading(key, 2.5, &ZarvelPreferences::getDouble); }
Read String(const char* key) { return Reading(key, std::string("default"), &ZarvelPreferences::getString); }

struct PreferenceRead {
    const char* what;
    Read read;
    int result;
    const char* shown;
};

// Fixes which stored types each getter converts. getInt takes integers, booleans and number texts
// but not reals, while getFloat takes reals and integers but not texts. The key "wide" holds
// 4294967296, which is 2 to the power 32: cut to 32 bits it would be 0, the same value a failed
// getInt leaves, so only the result 1009 shows that it was refused.
TEST_F(Preferences, TypedReads)
{
    WriteFileText(file(), kStored);
    const ZarvelPreferences prefs(kDomain);
    const PreferenceRead reads[] = {
        {"getInt of a missing key", Int("missing"), 1009, "0"},
        {"getBool of a missing key", Bool("missing"), 1009, "false"},
        {"getFloat of a missing key", Float("missing"), 1009, "2.5"},
        {"getDouble of a missing key", Double("missing"), 1009, "2.5"},
        {"getString of a missing key", String("missing"), 1009, "default"},
        {"getInt of an integer", Int("integer"), 0, "-5"},
        {"getInt of a real", Int("real"), 1009, "0"},
        {"getInt of a text", Int("text"), 1009, "0"},
        {"getInt of a number text", Int("number text"), 0, "7"},
        {"getInt of a boolean", Int("true"), 0, "1"},
        {"getInt beyond 32 bits", Int("wide"), 1009, "0"},
        {"getBool of a boolean", Bool("true"), 0, "true"},
        {"getBool of 0", Bool("zero"), 0, "false"},
        {"getBool of -5", Bool("integer"), 0, "true"},
        {"getBool of YES", Bool("yes text"), 0, "true"},
        {"getBool of a text", Bool("text"), 1009, "false"},
        {"getBool of a real", Bool("real"), 1009, "false"},
        {"getFloat of a real", Float("real"), 0, "0.75"},
        {"getFloat of an integer", Float("integer"), 0, "-5"},
        {"getFloat of a text", Float("number text"), 1009, "2.5"},
        {"getFloat of a boolean", Float("true"), 1009, "2.5"},
        {"getDouble of a dictionary", Double("dictionary"), 1009, "2.5"},
        {"getString of a text", String("text"), 0, "abc"},
        {"getString of an integer", String("integer"), 1009, "default"},
    };
    for (const PreferenceRead& read : reads) {
        // The rows share the same two checks, so the trace is what tells which row failed.
        SCOPED_TRACE(read.what);
        std::string shown;
        EXPECT_EQ(read.read(prefs, shown), read.result);
        EXPECT_EQ(shown, read.shown);
    }
    EXPECT_EQ(log(), "");  // a missing or mistyped key is not logged
}

// Stores a dictionary and an array, then reads them back through a new object. The level is
// changed to 4 after the put, and the value read must still be 3.
TEST_F(Preferences, PropertyListsAndDictionaries)
{
    ZarvelPlist settings = ZarvelPlist::Dictionary();
    ASSERT_EQ(settings.set("level", ZarvelPlist::Int32(3)), ZarvelPlistStatus::kOk);
    {
        ZarvelPreferences prefs(kDomain);
        EXPECT_EQ(prefs.putDictionary("settings", settings), 0);
        EXPECT_EQ(prefs.putPropertyList("list", ZarvelPlist::Array()), 0);
        EXPECT_EQ(prefs.synchronize(), 0);
    }
    // The caller's value stayed the caller's.
    ASSERT_EQ(settings.set("level", ZarvelPlist::Int32(4)), ZarvelPlistStatus::kOk);

    const ZarvelPreferences prefs(kDomain);
    ZarvelPlist read = ZarvelPlist::Int32(0);
    ASSERT_EQ(prefs.getDictionary("settings", read), 0);
    int32_t level = 0;
    EXPECT_EQ(read.getInteger("level", level), ZarvelPlistStatus::kOk);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(prefs.getPropertyList("list", read), 0);
    EXPECT_TRUE(read.isArray());
    // A value of the wrong type does not leave the previous content in place: read holds the array
    // from the call before and must come back null.
    EXPECT_EQ(prefs.getDictionary("list", read), 1009);
    EXPECT_TRUE(read.isNull());
    EXPECT_EQ(prefs.getPropertyList("missing", read), 1009);
}

// Checks for exact equality, so the file must hold enough digits to restore the same bits. The
// float read as a double must equal 0.1f widened, about 0.1000000015, and not the double 0.1.
TEST_F(Preferences, FloatsAndDoublesKeepTheirValues)
{
    {
        ZarvelPreferences prefs(kDomain);
        EXPECT_EQ(prefs.putFloat("float", 0.1f), 0);
        EXPECT_EQ(prefs.putDouble("double", 0.1), 0);
        EXPECT_EQ(prefs.synchronize(), 0);
    }
    const ZarvelPreferences prefs(kDomain);
    float single = 0;
    double wide = 0;
    EXPECT_EQ(prefs.getFloat("float", single), 0);
    EXPECT_EQ(single, 0.1f);
    EXPECT_EQ(prefs.getDouble("double", wide), 0);
    EXPECT_EQ(wide, 0.1);
    EXPECT_EQ(prefs.getDouble("float", wide), 0);
    EXPECT_EQ(wide, static_cast<double>(0.1f));
}

// ---------------------------------------------------------------- writes

TEST_F(Preferences, NegativeIntegerReachesANewObject)
{
    {
        ZarvelPreferences prefs(kDomain);
        EXPECT_EQ(prefs.putInt("Apply to", -5), 0);
        EXPECT_EQ(prefs.synchronize(), 0);
    }
    const ZarvelPreferences prefs(kDomain);
    int value = 0;
    EXPECT_EQ(prefs.getInt("Apply to", value), 0);
    EXPECT_EQ(value, -5);
    // Looks at the file itself, because a getter could undo a wrong encoding. Read as 64 bits the
    // number must be -5, not 4294967295 - 4 = 4294967291, which is the same 32-bit pattern taken
    // as unsigned.
    ZarvelPlist stored;
    ASSERT_EQ(ZarvelPlist::ReadFile(file(), stored), ZarvelPlistStatus::kOk);
    int64_t number = 0;
    EXPECT_EQ(stored.item("Apply to").readInt64(number), ZarvelPlistStatus::kOk);
    EXPECT_EQ(number, -5);
}

// A put changes only the object's own view. The file does not exist until synchronize, so a second
// object opened before that finds the key missing, and one opened afterwards finds it.
TEST_F(Preferences, PutsArePendingUntilSynchronised)
{
    ZarvelPreferences writer(kDomain);
    EXPECT_EQ(writer.putString("name", "first"), 0);
    std::string value;
    EXPECT_EQ(writer.getString("name", value), 0);  // seen by the same object
    EXPECT_EQ(value, "first");
    EXPECT_FALSE(std::filesystem::exists(file()));
    {
        const ZarvelPreferences other(kDomain);
        EXPECT_EQ(other.getString("name", value), 1009);
    }
    EXPECT_EQ(writer.synchronize(), 0);
    const ZarvelPreferences other(kDomain);
    EXPECT_EQ(other.getString("name", value), 0);
    EXPECT_EQ(value, "first");
    struct stat info;
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    // The mask 077 covers the permission bits of group and others: mode 0600 leaves 0 and passes,
    // while 0644 would leave 044.
    EXPECT_EQ(info.st_mode & 077, 0u);  // private to its user
}

// No synchronize is called here; the destructor has to write the pending put. The value starts as
// true so that the false can only come from the read.
TEST_F(Preferences, PendingPutsAreWrittenWhenTheObjectGoes)
{
    {
        ZarvelPreferences prefs(kDomain);
        EXPECT_EQ(prefs.putBool("Show Welcome Dialog", false), 0);
    }
    const ZarvelPreferences prefs(kDomain);
    bool value = true;
    EXPECT_EQ(prefs.getBool("Show Welcome Dialog", value), 0);
    EXPECT_FALSE(value);
}

TEST_F(Preferences, FailedPutsReport1011)
{
    ZarvelPreferences prefs(kDomain);
    // The explicit length keeps the NUL inside the key. Without it the view would end at "a",
    // which is a valid key.
    const std::string_view nulKey("a\0b", 3);
    EXPECT_EQ(prefs.putInt(nulKey, 1), 1011);
    EXPECT_EQ(prefs.putString("text", std::string_view("cut\0short", 9)), 1011);
    // The put checks the type of the root: an array is refused as a dictionary, and on the next
    // line an empty view is refused as a property list.
    EXPECT_EQ(prefs.putDictionary("dictionary", ZarvelPlist::Array()), 1011);
    EXPECT_EQ(prefs.putPropertyList("nothing", ZarvelPlistView()), 1011);
    EXPECT_TRUE(logged(1011));
    std::string text;
    EXPECT_EQ(prefs.getString("text", text), 1009);  // nothing stored
    // A key that cannot be used answers 1010, which keeps it apart from a usable key that is
    // merely absent, 1009.
    EXPECT_EQ(prefs.getString(nulKey, text), 1010);
    EXPECT_TRUE(logged(1010));
}

// ---------------------------------------------------------------- other processes

TEST_F(Preferences, WriteIsReadByAnotherProcess)
{
    // The child reports through its return value: 1 for a failed put, otherwise the result of
    // synchronize, so 0 means that both steps worked.
    EXPECT_EQ(RunInChild([] {
                  ZarvelPreferences prefs(kDomain);
                  if (prefs.putString("WizardWindowFrame", "10 20 300 400 0 0 1920 1080 ") != 0)
                      return 1;
                  return prefs.synchronize();
              }),
              0);
    const ZarvelPreferences prefs(kDomain);
    std::string frame;
    EXPECT_EQ(prefs.getString("WizardWindowFrame", frame), 0);
    // The trailing space belongs to the value and must survive the trip through the file.
    EXPECT_EQ(frame, "10 20 300 400 0 0 1920 1080 ");

    {
        ZarvelPreferences writer(kDomain);
        ASSERT_EQ(writer.putInt("Check for Update", 0), 0);
        ASSERT_EQ(writer.synchronize(), 0);
    }
    EXPECT_EQ(RunInChild([] {
                  const ZarvelPreferences prefs(kDomain);
                  int value = 1;
                  // Both the result and the value are tested, because a failed getInt also leaves
                  // 0 in its out argument.
                  return prefs.getInt("Check for Update", value) == 0 && value == 0 ? 0 : 1;
              }),
              0);
}

// The parent loads while there is no file, so its memory never saw the child's key. Its
// synchronize must therefore merge the pending put into what is on disk now; writing out its own
// older view would erase "child".
TEST_F(Preferences, TwoProcessesWritingDifferentKeysKeepBoth)
{
    ZarvelPreferences parent(kDomain);  // read before the other process writes
    ASSERT_EQ(RunInChild([] {
                  ZarvelPreferences child(kDomain);
                  return child.putInt("child", 1) != 0 ? 1 : child.synchronize();
              }),
              0);
    EXPECT_EQ(parent.putInt("parent", 2), 0);
    EXPECT_EQ(parent.synchronize(), 0);
    int value = 0;
    EXPECT_EQ(parent.getInt("child", value), 0);  // reloaded
    EXPECT_EQ(value, 1);

    const ZarvelPreferences reader(kDomain);
    EXPECT_EQ(reader.getInt("child", value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(reader.getInt("parent", value), 0);
    EXPECT_EQ(value, 2);
}

// Each round is a full load, change and save of the same file by two processes at once. Both keys
// must end at 40: a save based on an outdated copy could drop the other writer's key or set it
// back to an earlier round.
TEST_F(Preferences, ConcurrentWritersLoseNoKey)
{
    constexpr int kRounds = 40;
    // Returns the child's body with its key captured by value, since the body runs after this
    // outer call has returned.
    auto writer = [](const char* key) {
        return [key] {
            for (int round = 1; round <= kRounds; ++round) {
                ZarvelPreferences prefs(kDomain);
                if (prefs.putInt(key, round) != 0 || prefs.synchronize() != 0)
                    return 1;
            }
            return 0;
        };
    };
    // Both children are started before either is waited for; otherwise they would run one after
    // the other and never compete.
    const int first = StartChild(writer("first"));
    const int second = StartChild(writer("second"));
    EXPECT_EQ(WaitForChild(first), 0);
    EXPECT_EQ(WaitForChild(second), 0);
    const ZarvelPreferences prefs(kDomain);
    int value = 0;
    EXPECT_EQ(prefs.getInt("first", value), 0);
    EXPECT_EQ(value, kRounds);
    EXPECT_EQ(prefs.getInt("second", value), 0);
    EXPECT_EQ(value, kRounds);
}

// Shows that synchronize takes the lock at the file's path plus ".lock". This process holds it
// first, so the child must not create the file until the lock is released.
TEST_F(Preferences, WriterWaitsForTheLock)
{
    ZarvelFileLock lock;
    // A timeout of zero means the lock has to be free at once, and it must be held before the
    // child starts.
    ASSERT_EQ(lock.acquire(file() + ".lock", std::chrono::milliseconds(0)), 0);
    const int child = StartChild([] {
        ZarvelPreferences prefs(kDomain);
        return prefs.putInt("late", 1) != 0 ? 1 : prefs.synchronize();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(file()));
    // The release has to come before the wait, as the child's save cannot go through while this
    // process holds the lock.
    lock.release();
    EXPECT_EQ(WaitForChild(child), 0);
    const ZarvelPreferences prefs(kDomain);
    int value = 0;
    EXPECT_EQ(prefs.getInt("late", value), 0);
    EXPECT_EQ(value, 1);
}

// ---------------------------------------------------------------- failures

TEST_F(Preferences, SynchronizeFailureIsLoggedAndReturned)
{
    // A folder where the file should be: it can be neither read nor replaced.
    ASSERT_TRUE(std::filesystem::create_directory(file()));
    ZarvelPreferences prefs(kDomain);
    EXPECT_TRUE(logged(1008));
    // Loading has already logged 1008. Without this clearing, the check after synchronize would
    // pass on that old entry.
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(prefs.putInt("Apply to", 1), 0);
    EXPECT_EQ(prefs.synchronize(), 1008);
    EXPECT_TRUE(logged(1008));

    // What could not be written stays pending and goes out on the next try.
    std::filesystem::remove(file());
    EXPECT_EQ(prefs.synchronize(), 0);
    const ZarvelPreferences reader(kDomain);
    int value = 0;
    EXPECT_EQ(reader.getInt("Apply to", value), 0);
    EXPECT_EQ(value, 1);
}

// A save that fails halfway must leave the previous file byte for byte as it was, so it cannot be
// written over in place.
TEST_F(Preferences, FailedSaveKeepsTheOldFile)
{
    {
        ZarvelPreferences prefs(kDomain);
        ASSERT_EQ(prefs.putString("ProWindowFrame", "old"), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }
    const std::string before = ReadFileText(file());
    EXPECT_EQ(RunInChild([] {
                  // Going over the file size limit raises SIGXFSZ, which ends the process by
                  // default. With the signal ignored the write fails with an error instead, and
                  // synchronize can return 1008.
                  signal(SIGXFSZ, SIG_IGN);
                  // The limit holds for the whole process and its hard part cannot be raised again
                  // without privilege, which is why this runs in a child. The value of 4000
                  // characters is sure to exceed 1024 bytes.
                  const rlimit limit{1024, 1024};  // as a full disk would
                  setrlimit(RLIMIT_FSIZE, &limit);
                  ZarvelPreferences prefs(kDomain);
                  if (prefs.putString("ProWindowFrame", std::string(4000, 'n')) != 0)
                      return 1;
                  return prefs.synchronize() == 1008 ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ReadFileText(file()), before);
    EXPECT_TRUE(logged(1008));
}

// A domain that is no plain file name gives an object without a file path: puts and gets work in
// memory, while every synchronize returns 1008. Joined to the config folder,
// "com.example/../../escape" would climb out of it and land in the home folder.
TEST_F(Preferences, DomainsThatCannotNameAFile)
{
    for (const char* domain : {"", ".", "..", "com.example/../../escape", ".hidden"}) {
        SCOPED_TRACE(domain);
        ZarvelErrors::ClearErrorLog();
        ZarvelPreferences prefs(domain);
        EXPECT_TRUE(prefs.filePath().empty());
        EXPECT_TRUE(logged(1008));
        EXPECT_EQ(prefs.putInt("key", 3), 0);
        int value = 0;
        EXPECT_EQ(prefs.getInt("key", value), 0);  // still usable in memory
        EXPECT_EQ(value, 3);
        EXPECT_EQ(prefs.synchronize(), 1008);
    }
    // Checked after the loop, when each object has also been destroyed with its put still unsaved,
    // so the destructor must not have created anything either.
    EXPECT_TRUE(std::filesystem::is_empty(home.config()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config", "state"}));
}

// Loading a damaged file only logs it and starts empty. It is the next save that sets the file
// aside under a ".corrupt" name before writing a new one, so nothing is lost by merely opening the
// preferences.
TEST_F(Preferences, DamagedFileReadsAsEmptyAndIsKept)
{
    // The text breaks off inside a tag, as after an interrupted write.
    const std::string damaged = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Apply to</key><integ";
    WriteFileText(file(), damaged);
    {
        ZarvelPreferences prefs(kDomain);
        EXPECT_NE(log().find(file() + " is damaged; its preferences read as empty"), std::string::npos);
        EXPECT_TRUE(logged(1010));
        int value = 7;
        EXPECT_EQ(prefs.getInt("Apply to", value), 1009);
        EXPECT_EQ(ReadFileText(file()), damaged);  // reading changes nothing

        EXPECT_EQ(prefs.putInt("Check for Update", 0), 0);
        EXPECT_EQ(prefs.synchronize(), 0);
    }
    EXPECT_EQ(ReadFileText(file() + ".corrupt"), damaged);
    EXPECT_NE(log().find("kept as " + file() + ".corrupt"), std::string::npos);
    int value = 1;
    EXPECT_EQ(ZarvelPreferences(kDomain).getInt("Check for Update", value), 0);
    EXPECT_EQ(value, 0);

    // A second damaged file does not push out the first one.
    const std::string notADictionary = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
    // This file is well-formed XML, but its root is an array, and it is treated as damaged too.
    // Since ".corrupt" is taken, it must go to ".corrupt.2".
    WriteFileText(file(), notADictionary);
    {
        ZarvelPreferences prefs(kDomain);
        EXPECT_EQ(prefs.putInt("Apply to", 1), 0);
        EXPECT_EQ(prefs.synchronize(), 0);
    }
    EXPECT_EQ(ReadFileText(file() + ".corrupt"), damaged);
    EXPECT_EQ(ReadFileText(file() + ".corrupt.2"), notADictionary);
}

// ---------------------------------------------------------------- the product's domain

// How the product's readers use a preference: the default unless the getter
// returns 0.
int StartInWizardMode()
{
    const KVPreferences prefs;
    int value = KVPreferences::kStartInWizardModeDefault;
    // A separate variable is needed because getInt sets its argument to 0 on failure. Reading
    // straight into value would turn the default of 1 into 0.
    int stored = 0;
    if (prefs.getInt(KVPreferences::kStartInWizardMode, stored) == 0)
        value = stored;
    return value;
}

// Follows one key through three states as the readers see it: a stored 0 overrides the default,
// then a text that is no number makes getInt answer 1009, and the reader falls back to 1.
TEST_F(Preferences, ProductDomain)
{
    KVPreferences prefs;
    EXPECT_EQ(prefs.filePath(), home.config() + "/com.zarvelsoftware.kalvane3.plist");
    EXPECT_EQ(KVPreferences::PaneExpandedKey("KVToneView"), "KVToneView.nib");

    EXPECT_EQ(prefs.putInt(KVPreferences::kStartInWizardMode, 0), 0);
    EXPECT_EQ(prefs.synchronize(), 0);
    EXPECT_EQ(StartInWizardMode(), 0);

    EXPECT_EQ(prefs.putString(KVPreferences::kStartInWizardMode, "guided"), 0);
    EXPECT_EQ(prefs.synchronize(), 0);
    int value = 5;
    EXPECT_EQ(KVPreferences().getInt(KVPreferences::kStartInWizardMode, value), 1009);
    EXPECT_EQ(StartInWizardMode(), 1);
}

} // namespace
