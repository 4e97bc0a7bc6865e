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
        {"AfricanV2.dat", 45008, 0x5b456ac56eb2ac2bull, "African"},
        {"AllV2.dat", 69200, 0x56c56e7d9856e888ull, "All"},
        {"AsianV2.dat", 36188, 0xec7c02ea066db848ull, "Asian"},
        {"CaucasianV2.dat", 31022, 0x461577302c60b33cull, "Caucasian"},
        {"LatinV2.dat", 40598, 0x9093942dce9c3c7bull, "Latin"},
        {"Middle EasternV2.dat", 40598, 0x00690ddd52d95770ull, "Middle Eastern"},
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
