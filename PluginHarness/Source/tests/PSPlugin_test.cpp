// The bundle loader on bundles made by the test: property-list files in
// id order, a module that does not load, an entry whose symbol is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PSPlugin.h"
#include "ScopedTestHome.h"
#include "ZarvelErrors.h"
#include "support/SuiteFixtures.h"

namespace fs = std::filesystem;

namespace {

// Appends one property: signature, key, an id of 0, the data length, then the data. The length
// counts the data alone; the zeros that follow are not part of it.
void AppendProperty(std::vector<uint8_t>& out, const char* key, std::vector<uint8_t> data)
{
    AppendBytes(out, "8BIM");
    AppendBytes(out, key);
    AppendU32(out, 0);
    AppendU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // Padding is measured on the whole buffer, which works because the list header takes 8 bytes
    // and each property before this one ended on a multiple of four. The name "First" is 6 bytes
    // with its length byte and gets 2 zeros.
    while (out.size() % 4)
        out.push_back(0);
}

std::vector<uint8_t> PiPL(const char* kind, const std::string& name, const std::string& symbol)
{
    std::vector<uint8_t> out;
    AppendU32(out, 0);
    // The count has to agree with the properties appended below: kind and name, plus the symbol
    // when there is one.
    AppendU32(out, symbol.empty() ? 2 : 3);
    AppendProperty(out, "kind", std::vector<uint8_t>(kind, kind + 4));
    // Names and symbols are stored as a length byte followed by the text, so they can be at most
    // 255 bytes long.
    std::vector<uint8_t> pascal{static_cast<uint8_t>(name.size())};
    AppendBytes(pascal, name);
    AppendProperty(out, "name", pascal);
    if (!symbol.empty()) {
        std::vector<uint8_t> sym{static_cast<uint8_t>(symbol.size())};
        AppendBytes(sym, symbol);
        AppendProperty(out, "mi64", sym);
    }
    return out;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a plug-in opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A bundle around the test filter's module, with our own property lists.
fs::path MakeBundle(const ScopedTestHome& home, const std::string& name, bool realModule)
{
    const fs::path bundle = fs::path(home.path()) / (name + ".plugin");
    const fs::path built = fs::path(KV_TEST_PLUGINS_DIR) / "TestInvertFilter.plugin/Contents";
    fs::create_directories(bundle / "Contents/Linux");
    // The property list is copied unchanged, so the module keeps the file name TestInvertFilter
    // whatever the bundle is called.
    fs::copy_file(built / "Info.plist", bundle / "Contents/Info.plist");
    if (realModule)
        fs::copy_file(built / "Linux/TestInvertFilter", bundle / "Contents/Linux/TestInvertFilter");
    else
        WriteFileText((bundle / "Contents/Linux/TestInvertFilter").string(), "not a module");
    return bundle;
}

TEST(PSPlugin, PropertyListFilesAreReadInIdOrder)
{
    ScopedTestHome home;
    const fs::path bundle = MakeBundle(home, "Two", true);
    const fs::path pipl = bundle / "Contents/Resources/PiPL";
    // Written out of order on purpose. Sorted as text, 17000 would come before 9000, so only a
    // numeric sort makes "First" the first entry.
    WriteBytes(pipl / "17000.bin", PiPL("8LIZ", "Second", "Missing"));
    WriteBytes(pipl / "9000.bin", PiPL("8BFM", "First", "PluginMain"));
    WriteBytes(pipl / "9500.bin", PiPL("8BFM", "NoSymbol", ""));  // uses up an id
    WriteBytes(pipl / "notes.txt", {1, 2, 3});
    PSPlugin plugin(bundle.c_str());
    ASSERT_TRUE(plugin.IsLoaded());
    const PSEntryPoint* first = plugin.GetEntryPoint("First");
    const PSEntryPoint* second = plugin.GetEntryPoint("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(plugin.GetEntryPoint("NoSymbol"), nullptr);
    // The list between them made no entry but used an id, which leaves a gap of two.
    EXPECT_EQ(second->typeID, first->typeID + 2);
    EXPECT_EQ(plugin.GetEntryPoint(kPluginKindAutomation), second);

    // The bundle's place as the plug-ins suite hands it out.
    SPPlatformFileSpecification fileSpec{};
    // The suites take an entry's address as the plug-in reference; the const_cast is needed
    // because that reference type is not const. The expected path is made canonical, since the
    // temporary folder may be reached through a link.
    ASSERT_EQ(PSPlugin::PluginsSuite().GetPluginFileSpecification(
                  reinterpret_cast<SPPluginRef>(const_cast<PSEntryPoint*>(first)), &fileSpec),
              kSPNoError);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fileSpec.bytes)), fs::weakly_canonical(bundle).string());
    SPAccessRef access = nullptr;
    ASSERT_EQ(PSPlugin::AccessSuite().GetPluginAccess(reinterpret_cast<SPPluginRef>(const_cast<PSEntryPoint*>(first)),
                                                      &access),
              kSPNoError);
    // The access reference is the loaded bundle itself, so going from an entry to its access leads
    // back to the plug-in object.
    EXPECT_EQ(reinterpret_cast<PSPlugin*>(access), &plugin);

    // An automation entry whose symbol the module lacks: 1, nothing called.
    EXPECT_EQ(PSPlugin::CallAutomationPlugin(*second, kSPAccessCaller, kSPAccessReloadSelector, nullptr), 1);
}

TEST(PSPlugin, AModuleThatDoesNotLoadLeavesNoEntries)
{
    ScopedTestHome home;
    const fs::path bundle = MakeBundle(home, "Broken", false);
    // The property list is valid and names a symbol, so only the failed module can be the reason
    // for having no entries.
    WriteBytes(bundle / "Contents/Resources/PiPL/16000.bin", PiPL("8BFM", "Broken", "PluginMain"));
    // The log folder is made beforehand so that the error can be written to the log file read at
    // the end.
    fs::create_directories(ZarvelErrors::LogFolderPath());
    // The module is loaded in the constructor, so the capture has to start before the object is
    // made.
    testing::internal::CaptureStderr();
    PSPlugin plugin(bundle.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(plugin.GetEntryPoint("Broken"), nullptr);
    EXPECT_NE(said.find("cannot load"), std::string::npos);
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("Event (1016)"), std::string::npos);
}

}  // namespace
