/*
 * Checks two helpers for names typed by the user. The first decides whether a text can name a
 * single entry of a folder and gives a message for each problem; the second shortens a text to a
 * byte limit without splitting a UTF-8 character.
 */
#include "KVEntryName.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct NameCase {
    std::string name;
    KVEntryNameProblem problem;
};

TEST(EntryName, RefusesNamesThatAreNotOneEntryOfTheFolder)
{
    // A leading dot is tested before separators, so "../up" counts as dotted. The explicit length
    // keeps the zero byte in the string; it is refused like a slash.
    const NameCase cases[] = {
        {"Portraits", kEntryNameValid}, {"My Preset 2", kEntryNameValid},
        {"Été chaud", kEntryNameValid}, {"a.b", kEntryNameValid},
        {"", kEntryNameEmpty},          {".", kEntryNameDotted},
        {"..", kEntryNameDotted},       {".hidden", kEntryNameDotted},
        {"a/b", kEntryNameSeparator},   {"/", kEntryNameSeparator},
        {"../up", kEntryNameDotted},    {std::string("a\0b", 3), kEntryNameSeparator},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(KVCheckEntryName(c.name), c.problem) << c.name;
        EXPECT_EQ(KVEntryNameMessage(c.problem).empty(), c.problem == kEntryNameValid) << c.name;
    }
}

// Insertion point and limit count bytes, not characters. cut is true whenever the text was over
// the limit, even if nothing could be removed.
struct FitCase {
    const char* what;
    std::string text;
    std::size_t insertion;
    std::size_t limit;
    std::string fitted;
    std::size_t fittedInsertion;
    bool cut;
};

// count times 'a', then the tail.
std::string As(std::size_t count, std::string_view tail = {})
{
    std::string text(count, 'a');
    text.append(tail);
    return text;
}

TEST(EntryName, FitsTextByRemovingWholeCharactersBeforeTheInsertionPoint)
{
    // Removal works backwards from the insertion point and moves it along: typing at 5 in 33 bytes
    // drops one byte and leaves it at 4. A two-byte character that is one byte over goes whole,
    // leaving 31.
    const FitCase cases[] = {
        {"fits", "abc", 3, 32, "abc", 3, false},
        {"exactly the limit", As(32), 32, 32, As(32), 32, false},
        {"33rd byte typed at the end", As(32, "x"), 33, 32, As(32), 32, true},
        {"33rd byte typed in the middle", As(32, "x"), 5, 32, As(31, "x"), 4, true},
        {"ten pasted into thirty keep two", As(30, "0123456789"), 40, 32, As(30, "01"), 32, true},
        {"a two-byte character crossing the limit goes whole", As(31, "é"), 33, 32, As(31), 31, true},
        {"a four-byte character crossing the limit goes whole", As(30, "\xF0\x9F\x99\x82"), 34, 32, As(30), 30, true},
        {"pasted mixed text keeps whole characters", As(30, "éé"), 34, 32, As(30, "é"), 32, true},
        {"insertion at the start removes nothing", As(32, "x"), 0, 32, As(32, "x"), 0, true},
    };
    for (const FitCase& c : cases) {
        std::string text = c.text;
        std::size_t insertion = c.insertion;
        EXPECT_EQ(KVFitTextToByteLimit(text, insertion, c.limit), c.cut) << c.what;
        EXPECT_EQ(text, c.fitted) << c.what;
        EXPECT_EQ(insertion, c.fittedInsertion) << c.what;
    }
}

} // namespace
