/*
 * Checks which item names are accepted and how a folder and a name become a path. A refused name
 * or an existing item that resolves outside its folder yields false and leaves the output path
 * untouched.
 */
#include "ZarvelItemNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScopedTestHome.h"

namespace {

namespace fs = std::filesystem;

struct NameCase {
    std::string name;
    bool valid;
};

// GoogleTest finds this overload by argument lookup and uses it to name the failing case.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class ItemName : public ::testing::TestWithParam<NameCase> {
protected:
    ScopedTestHome home;
};

TEST_P(ItemName, Check)
{
    EXPECT_EQ(IsValidItemName(GetParam().name), GetParam().valid);
    // A marker value, so a write on the failing path shows.
    std::string path = "unchanged";
    EXPECT_EQ(MakeItemPath(home.path(), GetParam().name, path), GetParam().valid);
    EXPECT_EQ(path, GetParam().valid ? home.path() + "/" + GetParam().name : "unchanged");
}

// A leading dot is refused but dots inside a name pass, as in a..b. The explicit length 3 keeps
// the embedded zero byte, which would otherwise end the string after a.
INSTANTIATE_TEST_SUITE_P(Cases, ItemName,
                         ::testing::Values(NameCase{"Portrait", true}, NameCase{"My preset.kvpe", true},
                                           NameCase{"a..b", true}, NameCase{"Caf\xC3\xA9", true},
                                           NameCase{"", false}, NameCase{".", false}, NameCase{"..", false},
                                           NameCase{".hidden", false}, NameCase{"a/b", false},
                                           NameCase{"../x", false}, NameCase{"/abs", false},
                                           NameCase{std::string("a\0b", 3), false}));

TEST(ItemPath, ExistingItemMayNotLeadOutOfItsFolder)
{
    ScopedTestHome home;
    const std::string folder = home.path() + "/Presets";
    fs::create_directories(folder + "/Category");
    fs::create_directories(home.path() + "/Elsewhere");
    WriteFileText(folder + "/inside.kvpe", "x");
    fs::create_symlink(home.path() + "/Elsewhere", folder + "/Escape");
    fs::create_symlink(folder + "/inside.kvpe", folder + "/alias.kvpe");

    std::string path;
    EXPECT_TRUE(MakeItemPath(folder, "Category", path));
    EXPECT_TRUE(MakeItemPath(folder, "inside.kvpe", path));
    EXPECT_TRUE(MakeItemPath(folder, "alias.kvpe", path));  // stays inside
    EXPECT_TRUE(MakeItemPath(folder, "new.kvpe", path));
    EXPECT_EQ(path, folder + "/new.kvpe");
    EXPECT_FALSE(MakeItemPath(folder, "Escape", path));
    // Still the path from the last success.
    EXPECT_EQ(path, folder + "/new.kvpe");
}

} // namespace
