/*
 * Checks the client side of a key-to-pointer registry that is reached through the host's basic
 * suite. The provider behind the suite is a plain list in this file, shared by the three functions
 * below and emptied after each test. A lookup that fails must also clear the caller's pointer.
 */
#include "TkLibICC.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/FakeHostSuites.h"

namespace {

// A registry provider as the hosts offer it: newest first.
std::vector<std::pair<uint32_t, void*>> sEntries;

// Inserting at the front lets Lookup, which scans from the front, meet the newest entry of a key
// first.
void Register(uint32_t key, void* value) { sEntries.insert(sEntries.begin(), {key, value}); }

Boolean Lookup(uint32_t key, void** value)
{
    *value = nullptr;
    for (const auto& [k, v] : sEntries)
        if (k == key) {
            *value = v;
            return 1;
        }
    return 0;
}

void Remove(uint32_t key, void* value)
{
    // Key and value must both match, so other values under the same key stay. The return follows
    // erase at once because the iterator is no longer valid.
    for (auto it = sEntries.begin(); it != sEntries.end(); ++it)
        if (it->first == key && it->second == value) {
            sEntries.erase(it);
            return;
        }
}

const TkLibICCProcs kProvider{&Register, &Lookup, &Remove};

class RegistryClient : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The basic suite comes from the suites member, which is destroyed after TearDown, so the
        // client is detached first.
        TkLibICCSetBasicSuite(nullptr);
        sEntries.clear();
    }
    FakeHostSuites suites;
};

TEST_F(RegistryClient, WithoutAProviderNothingIsRegistered)
{
    int value = 0;
    // Starting from a non-null pointer proves that the failed lookup itself writes the null.
    void* found = &value;
    TkLibICCRegister(kRegistryKeyPresetPath, &value);
    EXPECT_FALSE(TkLibICCLookup(kRegistryKeyPresetPath, &found)) << "no basic suite";
    EXPECT_EQ(found, nullptr);

    TkLibICCSetBasicSuite(suites.Basic());
    found = &value;
    EXPECT_FALSE(TkLibICCLookup(kRegistryKeyPresetPath, &found)) << "no host offers the suite";
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(TkLibICCLookup(kRegistryKeyPresetPath, nullptr));
}

TEST_F(RegistryClient, RegisterLookupRemoveThroughTheSuite)
{
    suites.Provide(kZarvelICCSuiteName, &kProvider);
    TkLibICCSetBasicSuite(suites.Basic());
    int first = 1, second = 2;
    TkLibICCRegister(kRegistryKeyPresetPath, &first);
    TkLibICCRegister(kRegistryKeyPresetPath, &second);
    void* found = nullptr;
    ASSERT_TRUE(TkLibICCLookup(kRegistryKeyPresetPath, &found));
    EXPECT_EQ(found, &second) << "the newest wins";
    TkLibICCRemove(kRegistryKeyPresetPath, &second);
    ASSERT_TRUE(TkLibICCLookup(kRegistryKeyPresetPath, &found));
    EXPECT_EQ(found, &first);
    TkLibICCRemove(kRegistryKeyPresetPath, &first);
    EXPECT_FALSE(TkLibICCLookup(kRegistryKeyPresetPath, &found));
    EXPECT_EQ(suites.acquired, suites.released) << "acquired and released around every call";
    // Two registrations, three lookups and two removals: 2 + 3 + 2 = 7.
    EXPECT_EQ(suites.acquired, 7);
}

} // namespace
