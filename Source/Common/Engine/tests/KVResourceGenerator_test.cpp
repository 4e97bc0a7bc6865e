#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScopedTestHome.h"

namespace fs = std::filesystem;

namespace {

// The shipped adjustment data must not change between builds.
TEST(KVResourceGenerator, IsDeterministic)
{
    ScopedTestHome home;
    const std::string again = home.path() + "/again";
    const std::string command = std::string("'") + KV_MAKE_RESOURCES + "' '" + again + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    size_t files = 0;
    // The folder also holds the pictures another generator draws: compare
    // what this one writes.
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), again);
        EXPECT_EQ(ReadFileText((fs::path(KV_FILTER_RESOURCES) / relative).string()), ReadFileText(entry.path().string()))
            << relative;
        ++files;
    }
    EXPECT_EQ(files, 14u);
}

uint64_t Fnv1a64(const std::string& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The generated data is pinned: sizes from the resource layouts (a table
// is 256 levels x its width), digests of the data as shipped, and every
// library file opening with its name without "V2", NUL-padded to 14 bytes.
TEST(KVResourceGenerator, WritesThePinnedData)
{
    struct Pinned {
        const char* path;
        size_t size;
        uint64_t digest;
        const char* libraryName;  // skin-tone libraries only
    };
    const Pinned files[] = {
        {"AfricanV2.dat", 154964, 0x386a46d413de898bull, "African"},
        {"AllV2.dat", 238292, 0x1402e264519a9f27ull, "All"},
        {"AsianV2.dat", 124584, 0xc3eaafa53104038aull, "Asian"},
        {"CaucasianV2.dat", 106790, 0xa5dda609a0c094a5ull, "Caucasian"},
        {"LatinV2.dat", 139774, 0x0205c14ad5b7d5ceull, "Latin"},
        {"Middle EasternV2.dat", 139774, 0x47c5f1ceb1635b3dull, "Middle Eastern"},
        {"VLUT/130.bin", 256 * 100, 0x22e1687c1dbfefeaull, nullptr},
        {"VLUT/131.bin", 256 * 100, 0x819cf3bb77b1d11aull, nullptr},
        {"VLUT/132.bin", 256 * 100, 0x2db036e27f163f8dull, nullptr},
        {"VLUT/133.bin", 256 * 100, 0x165e917b2bcd8f2dull, nullptr},
        {"VLUT/134.bin", 256 * 50, 0x6fdca229534ffa58ull, nullptr},
        {"VLUT/135.bin", 256 * 50, 0x248bc58761cbd415ull, nullptr},
        {"VLUT/136.bin", 256 * 50, 0x5c6de6cfb5d0b590ull, nullptr},
        {"VLUT/137.bin", 256 * 50, 0x469b6adfd0107ec0ull, nullptr},
    };
    ScopedTestHome home;
    const std::string out = home.path() + "/generated";
    const std::string command = std::string("'") + KV_MAKE_RESOURCES + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const Pinned& file : files) {
        const std::string bytes = ReadFileText(out + "/" + file.path);
        EXPECT_EQ(bytes.size(), file.size) << file.path;
        EXPECT_EQ(Fnv1a64(bytes), file.digest) << file.path;
        if (file.libraryName != nullptr) {
            std::string field = file.libraryName;
            field.resize(14, '\0');
            EXPECT_EQ(bytes.substr(0, 14), field) << file.path;
        }
    }
}

TEST(KVResourceGenerator, RefusesAMissingArgument)
{
    const std::string command = std::string("'") + KV_MAKE_RESOURCES + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
