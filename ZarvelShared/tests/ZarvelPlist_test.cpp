/*
 * Tests the property list wrapper from typed reads up to files that are replaced on disk. The
 * first tests parse fixed XML text or build a tree with the writers, then check the status and the
 * out argument together, because a failed read must not change its output. The PlistFiles fixture
 * adds a fresh folder and an emptied error log, so its tests can also check log lines, file modes
 * and leftover files. Tests that lower the file-size limit run the write in a child process and
 * inspect the result from the parent.
 */
#include "ZarvelPlist.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "support/ChildProcess.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"

namespace {

using Status = ZarvelPlistStatus;

// As another program would write it: widths are not visible in XML, so the
// byte field is an <integer> like any other.
constexpr const char* kFields = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>count</key><integer>7</integer>
	<key>byte</key><integer>200</integer>
	<key>negative</key><integer>-5</integer>
	<key>wide</key><integer>4294967296</integer>
	<key>ratio</key><real>0.5</real>
	<key>wholeReal</key><real>3</real>
	<key>flag</key><true/>
	<key>flagText</key><string>true</string>
	<key>name</key><string>Portrait &amp; warm</string>
	<key>bytes</key><data>AAEC/w==</data>
	<key>nested</key><dict><key>inner</key><integer>1</integer></dict>
	<key>list</key><array><integer>1</integer><string>b</string></array>
</dict>
</plist>
)";

// Selects the C++ type that ReadAs asks for, which can differ from the type stored under the key.
enum class Kind { kInt32, kUInt8, kBool, kReal, kString, kData };

std::string Shown(int32_t value) { return std::to_string(value); }
std::string Shown(uint8_t value) { return std::to_string(value); }
std::string Shown(bool value) { return value ? "true" : "false"; }
std::string Shown(const std::string& value) { return value; }
// A stream prints 0.5 as "0.5" and 7 as "7"; std::to_string would give "7.000000" and miss the
// table's text.
std::string Shown(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
// Each byte is followed by a space, the last one too, so {0, 1, 2, 255} shows as "0 1 2 255 " and
// the sentinel {9} as "9 ".
std::string Shown(const std::vector<uint8_t>& value)
{
    std::string text;
    for (uint8_t byte : value)
        text += std::to_string(byte) + " ";
    return text;
}

// Reads into a sentinel and shows what the out argument holds afterwards.
template <class T, class Getter>
Status ReadInto(T sentinel, Getter getter, std::string& shown)
{
    // Shown whatever the status, so a getter that writes before it fails is caught by the text no
    // longer matching the sentinel.
    T value = sentinel;
    const Status status = getter(value);
    shown = Shown(value);
    return status;
}

// The out variable's type picks the read: int32_t and uint8_t go through the same getInteger, but
// with different ranges.
Status ReadAs(ZarvelPlistView fields, const char* key, Kind kind, std::string& shown)
{
    switch (kind) {
    case Kind::kInt32:
        return ReadInto<int32_t>(-99, [&](auto& out) { return fields.getInteger(key, out); }, shown);
    case Kind::kUInt8:
        return ReadInto<uint8_t>(99, [&](auto& out) { return fields.getInteger(key, out); }, shown);
    case Kind::kBool:
        // The sentinel is false, so a failed read looks like a stored false; the status column
        // tells them apart, and the successful row reads a true flag.
        return ReadInto(false, [&](auto& out) { return fields.getBool(key, out); }, shown);
    case Kind::kReal:
        return ReadInto(-99.0, [&](auto& out) { return fields.getReal(key, out); }, shown);
    case Kind::kString:
        return ReadInto<std::string>("sentinel", [&](auto& out) { return fields.getString(key, out); }, shown);
    case Kind::kData:
        return ReadInto(std::vector<uint8_t>{9}, [&](auto& out) { return fields.getData(key, out); }, shown);
    }
    return Status::kInvalidArgument;
}

struct TypedRead {
    const char* key;
    Kind kind;
    Status status;
    const char* shown;  // the out argument afterwards; the sentinel on failure
};

// Two rows are about range. -5 does not fit a uint8_t, so the read reports kOutOfRange and leaves
// 99. 4294967296 is 2 to the power 32, which a careless cast to int32_t would turn into 0; it has
// to leave -99.
const TypedRead kTypedReads[] = {
    {"count", Kind::kInt32, Status::kOk, "7"},
    {"byte", Kind::kInt32, Status::kOk, "200"},          // any integer width is an integer
    {"count", Kind::kUInt8, Status::kOk, "7"},
    {"negative", Kind::kInt32, Status::kOk, "-5"},
    {"negative", Kind::kUInt8, Status::kOutOfRange, "99"},
    {"wide", Kind::kInt32, Status::kOutOfRange, "-99"},
    {"ratio", Kind::kInt32, Status::kWrongType, "-99"},  // a real is never an integer
    {"wholeReal", Kind::kInt32, Status::kWrongType, "-99"},
    {"ratio", Kind::kReal, Status::kOk, "0.5"},
    {"count", Kind::kReal, Status::kOk, "7"},
    {"flag", Kind::kBool, Status::kOk, "true"},
    {"flagText", Kind::kBool, Status::kWrongType, "false"},  // a flag must be a boolean
    {"count", Kind::kBool, Status::kWrongType, "false"},
    {"flag", Kind::kInt32, Status::kWrongType, "-99"},
    {"name", Kind::kString, Status::kOk, "Portrait & warm"},
    {"count", Kind::kString, Status::kWrongType, "sentinel"},
    {"bytes", Kind::kData, Status::kOk, "0 1 2 255 "},
    {"name", Kind::kData, Status::kWrongType, "9 "},
    {"absent", Kind::kInt32, Status::kMissing, "-99"},
    {"absent", Kind::kBool, Status::kMissing, "false"},
};

TEST(PlistTypedReads, FollowTheReadRules)
{
    ZarvelPlist fields;
    ASSERT_EQ(ZarvelPlist::FromXml(kFields, fields), Status::kOk);
    for (const TypedRead& read : kTypedReads) {
        // Names the row in a failure message, since the whole table shares the two checks below.
        SCOPED_TRACE(std::string(read.key) + " as kind " + std::to_string(int(read.kind)));
        std::string shown;
        EXPECT_EQ(ReadAs(fields, read.key, read.kind, shown), read.status);
        EXPECT_EQ(shown, read.shown);
    }
}

TEST(PlistTypedReads, KeyedReadsNeedADictionary)
{
    ZarvelPlist fields;
    ASSERT_EQ(ZarvelPlist::FromXml(kFields, fields), Status::kOk);
    ZarvelPlistView list;
    ASSERT_EQ(fields.getArray("list", list), Status::kOk);
    int32_t value = 0;
    // The key exists in the dictionary, but this is the array, so the status is kWrongType and not
    // kMissing.
    EXPECT_EQ(list.getInteger("count", value), Status::kWrongType);
    // The length 7 covers "count", the NUL and the "x". Passed on as a C string the key would end
    // at the NUL and find count, so it has to be refused.
    EXPECT_EQ(fields.getInteger(std::string_view("count\0x", 7), value), Status::kInvalidArgument);
    ZarvelPlistView nested;
    EXPECT_EQ(fields.getArray("nested", nested), Status::kWrongType);
    ASSERT_EQ(fields.getDictionary("nested", nested), Status::kOk);
    EXPECT_EQ(nested.getInteger("inner", value), Status::kOk);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(list.count(), 2u);
    std::string text;
    EXPECT_EQ(list.element(1).readString(text), Status::kOk);
    EXPECT_EQ(text, "b");
    // Index 2 is one past the end of the two elements; it gives a null view instead of failing.
    EXPECT_TRUE(list.element(2).isNull());
}

// Everything the writers make, through XML text and back.
ZarvelPlist EveryKind()
{
    // The helper returns a value, so it uses EXPECT_EQ: the ASSERT macros work only in functions
    // returning void.
    ZarvelPlist root = ZarvelPlist::Dictionary();
    const uint8_t bytes[] = {0, 1, 254, 255};
    ZarvelPlist list = ZarvelPlist::Array();
    EXPECT_EQ(list.append(ZarvelPlist::Int32(INT32_MIN)), Status::kOk);
    EXPECT_EQ(list.append(ZarvelPlist::String("second")), Status::kOk);
    ZarvelPlist inner = ZarvelPlist::Dictionary();
    EXPECT_EQ(inner.set("depth", ZarvelPlist::UInt8(255)), Status::kOk);
    EXPECT_EQ(root.set("max", ZarvelPlist::Int32(INT32_MAX)), Status::kOk);
    EXPECT_EQ(root.set("negative", ZarvelPlist::Int32(-5)), Status::kOk);
    EXPECT_EQ(root.set("pi", ZarvelPlist::Real(3.141592653589793)), Status::kOk);
    // The float is widened to double on the way in; the round trip test narrows it again before
    // comparing with 0.1f.
    EXPECT_EQ(root.set("single", ZarvelPlist::Real(0.1f)), Status::kOk);
    // The smallest positive double. Text with too few digits, or a parser that flushes tiny values
    // to zero, would lose it.
    EXPECT_EQ(root.set("tiny", ZarvelPlist::Real(5e-324)), Status::kOk);
    EXPECT_EQ(root.set("yes", ZarvelPlist::Bool(true)), Status::kOk);
    EXPECT_EQ(root.set("no", ZarvelPlist::Bool(false)), Status::kOk);
    EXPECT_EQ(root.set("markup <&> \"é\"", ZarvelPlist::String("a < b & c > \"d\" ü")), Status::kOk);
    EXPECT_EQ(root.set("data", ZarvelPlist::Data(bytes, sizeof bytes)), Status::kOk);
    // The containers are moved in only after they are filled, and are not used again here.
    EXPECT_EQ(root.set("list", std::move(list)), Status::kOk);
    EXPECT_EQ(root.set("inner", std::move(inner)), Status::kOk);
    return root;
}

TEST(PlistXml, RoundTripKeepsEveryValueExactly)
{
    const ZarvelPlist original = EveryKind();
    std::string xml;
    ASSERT_EQ(original.toXml(xml), Status::kOk);
    ZarvelPlist parsed;
    ASSERT_EQ(ZarvelPlist::FromXml(xml, parsed), Status::kOk);

    int32_t integer = 0;
    EXPECT_EQ(parsed.getInteger("max", integer), Status::kOk);
    EXPECT_EQ(integer, INT32_MAX);
    EXPECT_EQ(parsed.getInteger("negative", integer), Status::kOk);
    EXPECT_EQ(integer, -5);
    EXPECT_EQ(parsed.item("list").element(0).readInteger(integer), Status::kOk);
    EXPECT_EQ(integer, INT32_MIN);
    double real = 0;
    EXPECT_EQ(parsed.getReal("pi", real), Status::kOk);
    EXPECT_EQ(real, 3.141592653589793);
    EXPECT_EQ(parsed.getReal("single", real), Status::kOk);
    EXPECT_EQ(static_cast<float>(real), 0.1f);
    EXPECT_EQ(parsed.getReal("tiny", real), Status::kOk);
    EXPECT_EQ(real, 5e-324);
    std::string text;
    EXPECT_EQ(parsed.getString("markup <&> \"é\"", text), Status::kOk);
    EXPECT_EQ(text, "a < b & c > \"d\" ü");
    uint8_t depth = 0;
    EXPECT_EQ(parsed.item("inner").getInteger("depth", depth), Status::kOk);
    EXPECT_EQ(depth, 255);
    // Starts as true so that a read which reports success without writing anything is noticed.
    bool flag = true;
    EXPECT_EQ(parsed.getBool("no", flag), Status::kOk);
    EXPECT_FALSE(flag);

    // Writing the parsed tree again must give the same text byte for byte, which also covers the
    // order of keys and the fields not read one by one above.
    std::string again;
    ASSERT_EQ(parsed.toXml(again), Status::kOk);
    EXPECT_EQ(again, xml);
}

TEST(PlistOwnership, CopiesAreIndependentAndFailedSetsKeepTheValue)
{
    ZarvelPlist original = ZarvelPlist::Dictionary();
    ASSERT_EQ(original.set("a", ZarvelPlist::Int32(1)), Status::kOk);
    ZarvelPlist copy = ZarvelPlist::Copy(original);
    // If the two shared a tree, the original would now read 2 instead of 1.
    ASSERT_EQ(copy.set("a", ZarvelPlist::Int32(2)), Status::kOk);
    int32_t value = 0;
    EXPECT_EQ(original.getInteger("a", value), Status::kOk);
    EXPECT_EQ(value, 1);

    // std::move is only a cast, so using value3 after a failed set is deliberate: the refused call
    // leaves it with its owner, and the same value goes into the next attempt.
    ZarvelPlist value3 = ZarvelPlist::Int32(3);
    EXPECT_EQ(original.set(std::string_view("b\0c", 3), std::move(value3)), Status::kInvalidArgument);
    EXPECT_FALSE(value3.isNull());  // not taken
    ZarvelPlist array = ZarvelPlist::Array();
    EXPECT_EQ(array.set("a", std::move(value3)), Status::kWrongType);
    EXPECT_EQ(original.append(ZarvelPlist::Int32(4)), Status::kWrongType);
    EXPECT_EQ(original.set("null", ZarvelPlist()), Status::kInvalidArgument);
    // The length 8 takes in the NUL and "here". The text is not shortened to "cut"; the result is
    // a null list, which set refuses, as the check above shows.
    EXPECT_TRUE(ZarvelPlist::String(std::string_view("cut\0here", 8)).isNull());

    // From here the raw tree has no owner until Adopt takes it, so nothing that can leave the test
    // belongs between the two calls.
    plist_t released = copy.release();
    EXPECT_TRUE(copy.isNull());
    const ZarvelPlist adopted = ZarvelPlist::Adopt(released);
    EXPECT_EQ(adopted.getInteger("a", value), Status::kOk);
    EXPECT_EQ(value, 2);
}

// Gives each test its own folder and settings path. Members are initialised in the order they are
// declared: folder needs home and path needs folder, so they cannot be rearranged.
class PlistFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests search the whole log text, and one expects it to be empty, so lines from
        // earlier work must not remain.
        ZarvelErrors::ClearErrorLog();
        // create_directories returns true only when it made something, so this also proves that
        // the folder is new.
        ASSERT_TRUE(std::filesystem::create_directories(folder));
    }
    std::string log() const { return ReadFileText(ZarvelErrors::LogPath()); }
    // Directory order is unspecified; the comparisons hold because they expect a single name. Sort
    // the list before expecting several.
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ScopedTestHome home;
    std::string folder = home.path() + "/files";
    std::string path = folder + "/settings.plist";
};

TEST_F(PlistFiles, WrittenFileReadsBackAndKeepsItsMode)
{
    ASSERT_EQ(EveryKind().writeFile(path, 0600), Status::kOk);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Differs from the 0600 of the first write, so the check after the second write shows that the
    // mode was taken from the existing file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    ZarvelPlist next = ZarvelPlist::Dictionary();
    ASSERT_EQ(next.set("b", ZarvelPlist::Bool(true)), Status::kOk);
    ASSERT_EQ(next.writeFile(path), Status::kOk);
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    ZarvelPlist read;
    ASSERT_EQ(ZarvelPlist::ReadFile(path, read), Status::kOk);
    bool flag = false;
    EXPECT_EQ(read.getBool("b", flag), Status::kOk);
    EXPECT_TRUE(flag);
    // The first content had this key; its absence shows that the file was replaced and not merged.
    EXPECT_TRUE(read.item("pi").isNull());
    EXPECT_EQ(folderNames(), std::vector<std::string>{"settings.plist"});  // no temporary left
}

TEST_F(PlistFiles, ReadFailuresAreStatusesWithALogLine)
{
    // This one value goes through each failing read below and is checked once at the end.
    ZarvelPlist out = ZarvelPlist::Int32(11);
    EXPECT_EQ(ZarvelPlist::ReadFile(path, out), Status::kNoFile);
    EXPECT_EQ(log(), "");  // a missing file is no failure of its own

    WriteFileText(path, "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    EXPECT_EQ(ZarvelPlist::ReadFile(path, out), Status::kCorrupt);
    EXPECT_NE(log().find(path + " is not an XML property list"), std::string::npos);

    // Starts like a binary property list; the reader takes XML only and calls it corrupt.
    WriteFileText(path, "bplist00\xd1\x01\x02");
    EXPECT_EQ(ZarvelPlist::ReadFile(path, out), Status::kCorrupt);

    ASSERT_EQ(EveryKind().writeFile(path), Status::kOk);
    // The same file is valid under the default limit; only the limit of 100 bytes makes it fail.
    EXPECT_EQ(ZarvelPlist::ReadFile(path, out, 100), Status::kTooLarge);
    EXPECT_NE(log().find("larger than 100 bytes"), std::string::npos);

    // The path exists but is a folder, so this is a failed read and not kNoFile.
    EXPECT_EQ(ZarvelPlist::ReadFile(folder, out), Status::kReadFailed);

    int32_t value = 0;
    EXPECT_EQ(out.readInteger(value), Status::kOk);  // untouched by every failure
    EXPECT_EQ(value, 11);
}

// Every prefix and seeded random damage of a valid file: a status, never a crash.
TEST_F(PlistFiles, DamagedTextNeverCrashes)
{
    std::string xml;
    ASSERT_EQ(EveryKind().toXml(xml), Status::kOk);
    // Runs from the empty text up to and including the whole one. Late cuts may still parse, so
    // kOk is accepted beside kCorrupt.
    for (size_t length = 0; length <= xml.size(); ++length) {
        ZarvelPlist out;
        const Status status = ZarvelPlist::FromXml(std::string_view(xml).substr(0, length), out);
        EXPECT_TRUE(status == Status::kOk || status == Status::kCorrupt) << length;
    }
    // The fixed seed makes the damage the same in each run, so a failing round number can be
    // reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 500; ++round) {
        std::string damaged = xml;
        // Eight writes at random places; two may hit the same byte or write the value already
        // there, so a round may change fewer than eight bytes.
        for (int flip = 0; flip < 8; ++flip)
            damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        ZarvelPlist out;
        const Status status = ZarvelPlist::FromXml(damaged, out);
        EXPECT_TRUE(status == Status::kOk || status == Status::kCorrupt) << round;
    }
}

// Repeats open, puts inside once at the deepest level, then repeats close. Two levels of array
// around "<true/>" give "<array><array><true/></array></array>" within the plist element.
std::string Nested(const char* open, const char* close, size_t levels, const std::string& inside = "")
{
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (size_t i = 0; i < levels; ++i)
        xml += open;
    xml += inside;
    for (size_t i = 0; i < levels; ++i)
        xml += close;
    return xml + "</plist>";
}

// The parser and the tree's free recurse once a level: a text nested
// deeper than any property list of the system is refused before parsing,
// and nothing hidden from the parser (comments, CDATA, instructions) counts.
TEST_F(PlistFiles, NestingIsRefusedBeyondTheLimitBeforeParsing)
{
    const size_t limit = ZarvelPlist::kMaxDepth;
    ZarvelPlist out;
    std::string problem;
    // Exactly the limit still parses; one level more, 65, is refused below.
    EXPECT_EQ(ZarvelPlist::FromXml(Nested("<array>", "</array>", limit), out), Status::kOk);
    // Each level needs a key before its nested dictionary, and the innermost key needs the
    // "<true/>" as its value.
    EXPECT_EQ(ZarvelPlist::FromXml(Nested("<dict><key>k</key>", "</dict>", limit, "<true/>"), out), Status::kOk);
    // The successful parses above replaced out, so it gets a known integer before the refusal.
    out = ZarvelPlist::Int32(5);
    EXPECT_EQ(ZarvelPlist::FromXml(Nested("<array>", "</array>", limit + 1), out, &problem), Status::kTooDeep);
    EXPECT_EQ(problem, "its arrays and dictionaries are nested deeper than 64 levels");
    EXPECT_EQ(out.type(), ZarvelPlistType::kInteger) << "a refused text leaves the output as it was";
    // The space before the bracket is legal XML; the depth count must recognise the tag in this
    // spelling too.
    EXPECT_EQ(ZarvelPlist::FromXml(Nested("<dict ><key>k</key>", "</dict>", limit + 1, "<true/>"), out),
              Status::kTooDeep);
    // Closing tags the parser never sees do not undo the count.
    const std::string hidden = "<!-- </array> --><![CDATA[</array>]]><?pi </array> ?>";
    // If the closing tags inside the hidden parts counted, each level would cancel itself and the
    // text would pass as shallow. The joined string is a temporary, but it lives until the full
    // expression ends, so the pointer holds for the call.
    EXPECT_EQ(ZarvelPlist::FromXml(Nested(("<array>" + hidden).c_str(), "</array>", limit + 1), out), Status::kTooDeep);
    // Empty containers and siblings add no depth.
    std::string wide = "<plist><array>";
    // Each pass adds three siblings, so 1000 passes give the 3000 elements counted below while the
    // nesting stays far under the limit.
    for (int i = 0; i < 1000; ++i)
        wide += "<array/><array></array><dict/>";
    EXPECT_EQ(ZarvelPlist::FromXml(wide + "</array></plist>", out), Status::kOk);
    EXPECT_EQ(out.count(), 3000u);
    // 175,000 levels: a stack overflow in the free before the limit.
    EXPECT_EQ(ZarvelPlist::FromXml(Nested("<array>", "</array>", 175000), out), Status::kTooDeep);
    // The same text through a file: the status is the same, and the log line adds the path to the
    // reason.
    WriteFileText(path, Nested("<array>", "</array>", 175000));
    EXPECT_EQ(ZarvelPlist::ReadFile(path, out, ZarvelPlist::kMaxBytes, &problem), Status::kTooDeep);
    EXPECT_NE(log().find(path + " is refused: its arrays and dictionaries are nested deeper than 64 levels"),
              std::string::npos)
        << log();
}

// The parser reads an integer it cannot convert as 0 or -1; the wrapper
// refuses the text instead and says which.
TEST_F(PlistFiles, IntegersThatAreNoWholeNumbersOf64BitsAreCorrupt)
{
    // The valid integer under a comes first, so the message has to name n, the key of the bad one,
    // and not just the first key.
    const auto withInteger = [](const std::string& text) {
        return "<plist><dict><key>a</key><integer>1</integer><key>n</key><integer>" + text +
               "</integer></dict></plist>";
    };
    // The last three are edges of the signed range: 2 to the power 64 minus 1 would fit only an
    // unsigned integer, and the other two lie one above INT64_MAX and one below INT64_MIN.
    for (const char* bad : {"nan", "inf", "", "12abc", "1e3", "--1", "0x", "99999999999999999999",
                            "18446744073709551615", "9223372036854775808", "-9223372036854775809"}) {
        ZarvelPlist out;
        std::string problem;
        EXPECT_EQ(ZarvelPlist::FromXml(withInteger(bad), out, &problem), Status::kCorrupt) << bad;
        EXPECT_EQ(problem, "the integer \"" + std::string(bad) + "\" under n is not a whole number of 64 bits");
    }
    // Surrounding spaces, a plus sign and hexadecimal digits are accepted, and so are both ends of
    // the signed 64-bit range.
    const std::pair<const char*, int64_t> good[] = {{"0", 0},
                                                    {" -12 ", -12},
                                                    {"+5", 5},
                                                    {"0x10", 16},
                                                    {"9223372036854775807", INT64_MAX},
                                                    {"-9223372036854775808", INT64_MIN}};
    for (const auto& [text, value] : good) {
        ZarvelPlist out;
        ASSERT_EQ(ZarvelPlist::FromXml(withInteger(text), out), Status::kOk) << text;
        int64_t read = 0;
        EXPECT_EQ(out.getInteger("n", read), Status::kOk);
        EXPECT_EQ(read, value) << text;
    }
    // Here the integer has no text at all and, inside an array, no key to report.
    ZarvelPlist out;
    EXPECT_EQ(ZarvelPlist::FromXml("<plist><array><integer/></array></plist>", out), Status::kCorrupt);
}

TEST_F(PlistFiles, ProblemsAreSaidInAUsersWords)
{
    ZarvelPlist out;
    std::string problem;
    // The text begins as a property list and stops early, which gets a different message from text
    // that never was one, like "hello" below.
    EXPECT_EQ(ZarvelPlist::FromXml("<?xml version=\"1.0\"?><plist><dict><key>a</key>", out, &problem),
              Status::kCorrupt);
    EXPECT_EQ(problem, "truncated (it ends before its property list does)");
    EXPECT_EQ(ZarvelPlist::FromXml(" \n", out, &problem), Status::kCorrupt);
    EXPECT_EQ(problem, "empty");
    EXPECT_EQ(ZarvelPlist::FromXml("hello", out, &problem), Status::kCorrupt);
    EXPECT_EQ(problem, "not an XML property list");
    EXPECT_EQ(ZarvelPlist::ReadFile(folder + "/absent.plist", out, ZarvelPlist::kMaxBytes, &problem), Status::kNoFile);
    EXPECT_EQ(problem, "no such file");
}

TEST_F(PlistFiles, WriteIntoAMissingFolderFailsWithALogLine)
{
    const std::string nowhere = folder + "/missing/settings.plist";
    EXPECT_EQ(EveryKind().writeFile(nowhere), Status::kWriteFailed);
    EXPECT_NE(log().find("cannot write " + nowhere), std::string::npos);
    // A null list has nothing to write, so it is a wrong argument and not a failed write.
    EXPECT_EQ(ZarvelPlist().writeFile(path), Status::kInvalidArgument);
}

// A write cut short by the file-size limit, as a full disk would: the old
// file stays whole and the temporary file goes.
TEST_F(PlistFiles, FailedWriteKeepsTheOldFile)
{
    ASSERT_EQ(EveryKind().writeFile(path), Status::kOk);
    const std::string before = ReadFileText(path);
    // The limit and the ignored signal apply to a whole process, and an ordinary process cannot
    // raise a lowered hard limit again; the child takes both with it when it ends.
    const int result = RunInChild([&] {
        // By default this signal ends the process. Ignored, it lets the write return an error
        // instead, which is the path under test.
        signal(SIGXFSZ, SIG_IGN);
        // The added string alone is 4000 bytes, so the new file cannot fit in 1024. The limit
        // covers the log file as well, which is empty at the start of the test and has to stay
        // below that size.
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        ZarvelPlist larger = EveryKind();
        if (larger.set("more", ZarvelPlist::String(std::string(4000, 'x'))) != Status::kOk)
            return 1;
        // The exit codes tell failures apart: 1 means the larger list could not be built, 2 that
        // the write returned another status.
        return larger.writeFile(path) == Status::kWriteFailed ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileText(path), before);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"settings.plist"});
    // The child wrote this line; the parent can read it because the log is a file. "File too
    // large" is the system's text for the error.
    EXPECT_NE(log().find("File too large; the old file is kept"), std::string::npos);
}

// A writer killed in the middle of its write.
TEST_F(PlistFiles, InterruptedWriteKeepsTheOldFile)
{
    ASSERT_EQ(EveryKind().writeFile(path), Status::kOk);
    const std::string before = ReadFileText(path);
    const int result = RunInChild([&] {
        const rlimit limit{1024, 1024};
        // Unlike the test before, the signal keeps its default action, so writeFile does not
        // return and has no chance to clean up or log.
        setrlimit(RLIMIT_FSIZE, &limit);  // SIGXFSZ ends the process mid-write
        ZarvelPlist larger = EveryKind();
        if (larger.set("more", ZarvelPlist::String(std::string(4000, 'x'))) != Status::kOk)
            return 1;
        return larger.writeFile(path) == Status::kOk ? 0 : 2;
    });
    // Death by a signal is reported as 128 plus its number, so this also rules out the codes 1 and
    // 2 returned above.
    EXPECT_EQ(result, 128 + SIGXFSZ);
    EXPECT_EQ(ReadFileText(path), before);
    // Only the old file is checked, not the folder's names: a killed writer cannot remove its
    // temporary file.
    ZarvelPlist read;
    EXPECT_EQ(ZarvelPlist::ReadFile(path, read), Status::kOk);
}

bool HavePlistutil() { return access("/usr/bin/plistutil", X_OK) == 0; }

// Another reader of property lists understands what the wrapper writes: it
// converts our file to its binary form and back without a complaint, and the
// values survive.
TEST_F(PlistFiles, PlistutilReadsWhatWasWritten)
{
    if (!HavePlistutil())
        GTEST_SKIP() << "plistutil is not installed";
    ASSERT_EQ(EveryKind().writeFile(path), Status::kOk);
    const std::string binary = folder + "/converted.bin";
    const std::string back = folder + "/back.plist";
    ASSERT_EQ(RunProgram({"plistutil", "-i", path, "-o", binary}), 0);
    // The first eight bytes prove that the tool really converted the file and did not just copy
    // the XML.
    EXPECT_EQ(ReadFileText(binary).compare(0, 8, "bplist00"), 0);
    ASSERT_EQ(RunProgram({"plistutil", "-i", binary, "-o", back}), 0);
    // Reads the converted-back file, not the one written first, so the values have passed through
    // the other reader in both directions.
    ZarvelPlist read;
    ASSERT_EQ(ZarvelPlist::ReadFile(back, read), Status::kOk);
    int32_t negative = 0;
    EXPECT_EQ(read.getInteger("negative", negative), Status::kOk);
    EXPECT_EQ(negative, -5);
    std::string text;
    EXPECT_EQ(read.getString("markup <&> \"é\"", text), Status::kOk);
    EXPECT_EQ(text, "a < b & c > \"d\" ü");
}

} // namespace
