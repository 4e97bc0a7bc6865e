/*
 * Checks how the bridge's command line is parsed: the status returned, the line logged on a
 * refusal and the values stored on success. The parser puts its results in the one shared
 * KvaneArgList, which outlives a single parse, so tests destroy it when they finish. The log is
 * shared as well and is cleared before a test reads it, so that only the step under test shows
 * there.
 */
#include "KvaneCommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "KvaneArgList.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"

namespace {

struct CommandLineCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* label;
    std::vector<const char*> arguments; // after the program
    int status;
    const char* logLine; // a line the log must hold; empty for none
};

// GoogleTest finds this overload by the argument's type and prints the label in place of the raw
// bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << c.label;
}

class KvaneCommandLineTable : public ::testing::TestWithParam<CommandLineCase> {
protected:
    // Without this the next case would start with the arguments stored by this one. The home
    // member is still in place here, as members go only after TearDown.
    void TearDown() override { KvaneArgList::Destroy(); }
    ScopedTestHome home;
};

int ParseArguments(const std::vector<const char*>& arguments)
{
    // The program's name takes the first place, so the counts in the messages are one more than
    // the arguments listed: {"S"} is reported as 2. No closing null pointer is added, so the
    // parser has to go by the count.
    std::vector<const char*> argv = {"KvanePalette"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return ParseKvaneCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string LogText()
{
    // The dump is an array the caller must free, hence the unique_ptr; a null dump reads as empty
    // text.
    const std::unique_ptr<char[]> log(ZarvelErrors::DumpErrorLog());
    return log ? std::string(log.get()) : std::string();
}

TEST_P(KvaneCommandLineTable, TheVerbAndItsCountDecide)
{
    const CommandLineCase& c = GetParam();
    ZarvelErrors::ClearErrorLog();
    EXPECT_EQ(ParseArguments(c.arguments), c.status);
    // A refusal needs its line somewhere in the log, while a success must leave the log wholly
    // empty.
    if (*c.logLine != '\0')
        EXPECT_NE(LogText().find(c.logLine), std::string::npos) << LogText();
    else
        EXPECT_EQ(LogText(), "");
}

// The first four rows give each verb its right count: 4 for three of them and 7 for PROCESS_IMAGE.
// The others miss by one, misspell the verb or stop before it. UnknownVerb has a count of 3, which
// meets the general minimum, so it is the verb itself that is refused.
INSTANTIATE_TEST_SUITE_P(
    KvaneVerbs, KvaneCommandLineTable,
    ::testing::Values(
        CommandLineCase{"GetSettings", {"S", "GET_SETTINGS", "/a.xml"}, 0, ""},
        CommandLineCase{"GetPresetList", {"S", "GET_PRESET_LIST", "/a.xml"}, 0, ""},
        CommandLineCase{"TouchImage", {"S", "TOUCH_IMAGE", "/i.tif"}, 0, ""},
        CommandLineCase{"ProcessImage", {"S", "PROCESS_IMAGE", "true", "/i", "/p", "/s"}, 0, ""},
        CommandLineCase{
            "TooFew", {"S"}, 1005, "KvanePalette::main> Incorrect number of arguments! Got 2, should be at least 3\n"},
        CommandLineCase{"LowerCaseVerb",
                        {"S", "get_settings", "/a.xml"},
                        1005,
                        "KvanePalette::main> The verb \"get_settings\" is not valid!\n"},
        CommandLineCase{"UnknownVerb", {"S", "OPEN"}, 1005, "KvanePalette::main> The verb \"OPEN\" is not valid!\n"},
        CommandLineCase{
            "GetSettingsFifth",
            {"S", "GET_SETTINGS", "/a.xml", "extra"},
            1005,
            "KvanePalette::main> Incorrect number of arguments for GET_SETTINGS verb! Got 5, should be 4\n"},
        CommandLineCase{"GetPresetListShort",
                        {"S", "GET_PRESET_LIST"},
                        1005,
                        "Incorrect number of arguments for GET_PRESET_LIST verb! Got 3, should be 4\n"},
        CommandLineCase{"TouchImageLong",
                        {"S", "TOUCH_IMAGE", "/i", "/j"},
                        1005,
                        "Incorrect number of arguments for TOUCH_IMAGE verb! Got 5, should be 4\n"},
        CommandLineCase{"ProcessImageShort",
                        {"S", "PROCESS_IMAGE", "true", "/i", "/p"},
                        1005,
                        "Incorrect number of arguments for PROCESS_IMAGE verb! Got 6, should be 7\n"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.label); });

struct ShowUICase {
    const char* flag;
    bool showUI;
};

void PrintTo(const ShowUICase& c, std::ostream* os)
{
    *os << "flag " << c.flag;
}

class KvaneShowUIFlag : public ::testing::TestWithParam<ShowUICase> {
protected:
    void TearDown() override { KvaneArgList::Destroy(); }
    ScopedTestHome home;
};

TEST_P(KvaneShowUIFlag, OnlyTheExactTextTrueShowsTheWindows)
{
    // The parse must succeed whatever the flag says: text other than "true" is no error, it just
    // leaves the windows off.
    ASSERT_EQ(ParseArguments({"S", "PROCESS_IMAGE", GetParam().flag, "/i", "/p", "/s"}), 0);
    EXPECT_EQ(KvaneArgList::SharedInstance().m_showUI, GetParam().showUI);
}

// The near misses rule out ignoring case, trimming the trailing space and reading 1 as true. With
// no name function given, these cases are numbered from 0.
INSTANTIATE_TEST_SUITE_P(KvaneVerbs, KvaneShowUIFlag,
                         ::testing::Values(ShowUICase{"true", true}, ShowUICase{"TRUE", false}, ShowUICase{"1", false},
                                           ShowUICase{"true ", false}, ShowUICase{"false", false}));

TEST(KvaneCommandLine, EachVerbStoresItsArgumentsWhereTheProxyReadsThem)
{
    ScopedTestHome home;
    // The spaces in the session and the image path show that an argument is stored whole, not
    // split again.
    ASSERT_EQ(ParseArguments({"session 7", "PROCESS_IMAGE", "false", "/img a.tif", "/p.kvpe", "/so.psd"}), 0);
    const KvaneArgList& args = KvaneArgList::SharedInstance();
    EXPECT_STREQ(args.SessionID(), "session 7");
    EXPECT_STREQ(args.GetMessage(), "PROCESS_IMAGE");
    EXPECT_STREQ(args.ImagePath(), "/img a.tif");
    EXPECT_STREQ(args.PresetPath(), "/p.kvpe");
    EXPECT_STREQ(args.SmartObjectImagePath(), "/so.psd");
    // PROCESS_IMAGE takes no answer file, so this reads as empty text, not as null.
    EXPECT_STREQ(args.XMLOutputPath(), "");
    // Giving a smart object path does not by itself turn this on.
    EXPECT_FALSE(args.m_editAsSmartObject);
    // Cleared between the two parses, so the empty image path below cannot be confused with a
    // leftover from the first.
    KvaneArgList::Destroy();

    ASSERT_EQ(ParseArguments({"S", "GET_SETTINGS", "/answer.xml"}), 0);
    EXPECT_STREQ(KvaneArgList::SharedInstance().XMLOutputPath(), "/answer.xml");
    EXPECT_STREQ(KvaneArgList::SharedInstance().ImagePath(), "");
    KvaneArgList::Destroy();
}

} // namespace

namespace {

TEST(KvaneCommandLine, TheDumpWritesEveryFieldToTheLog)
{
    ScopedTestHome home;
    ASSERT_EQ(ParseArguments({"S9", "PROCESS_IMAGE", "true", "/img.tif", "/p.kvpe", "/so.psd"}), 0);
    // Cleared after the parse, so the lines found below can come only from the dump.
    ZarvelErrors::ClearErrorLog();
    KvaneArgList::SharedInstance().DebugDump();
    const std::string log = LogText();
    // Each line is looked up by itself, so the order of the fields is free; the flags must appear
    // as the words TRUE and FALSE.
    for (const char* line :
         {"KvaneArgList::DebugDump> SessionID = S9\n", "KvaneArgList::DebugDump> ImagePath = /img.tif\n",
          "KvaneArgList::DebugDump> SmartObjectImagePath = /so.psd\n", "KvaneArgList::DebugDump> ShowUI = TRUE\n",
          "KvaneArgList::DebugDump> EditAsSmartObject = FALSE\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    KvaneArgList::Destroy();
}

} // namespace
