/*
 * Checks how a document name is looked up in an ordered list of folders and turned into a file
 * address. The fixture builds a user folder and a shipped folder under a temporary home, and
 * find() searches them in that order. A result carries the path, and the fragment split off at
 * '#', which URL() joins again after encoding the path.
 */
#include "KVProductDocuments.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedTestHome.h"

namespace {

class ProductDocuments : public ::testing::Test {
protected:
    ProductDocuments()
    {
        for (const std::string& folder : {first(), second()})
            std::filesystem::create_directories(folder + "/Kalvane 3/Help");
        WriteFileText(second() + "/Kalvane 3/Help/batch.html", "shipped");
        WriteFileText(second() + "/Kalvane 3/Help/index.html", "shipped");
        // Only index.html exists in both folders, so it alone shows which folder wins.
        WriteFileText(first() + "/Kalvane 3/Help/index.html", "the user's");
        WriteFileText(second() + "/Kalvane 3/Help/manual.pdf", "%PDF");
        // This file lies beside the two folders, so the names with ".." below point at something
        // that exists and must be refused for their form.
        WriteFileText(home.path() + "/secret.html", "outside");
    }
    std::string first() const { return home.path() + "/user"; }
    std::string second() const { return home.path() + "/shipped"; }
    std::optional<KVProductDocument> find(const std::string& name) const
    {
        return KVFindProductDocument(name, {first(), second()});
    }

    ScopedTestHome home;
};

TEST_F(ProductDocuments, TheFirstFolderThatHoldsTheDocumentWins)
{
    EXPECT_EQ(find("Kalvane 3/Help/index.html")->path, first() + "/Kalvane 3/Help/index.html");
    const auto batch = find("Kalvane 3/Help/batch.html#naming");
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->path, second() + "/Kalvane 3/Help/batch.html");
    EXPECT_EQ(batch->fragment, "naming");
    EXPECT_TRUE(batch->IsPage());
    EXPECT_FALSE(find("Kalvane 3/Help/manual.pdf")->IsPage());
    EXPECT_FALSE(find("Kalvane 3/Help/none.html"));
    EXPECT_FALSE(find("Kalvane 3/Help")) << "a folder is no document";
}

TEST_F(ProductDocuments, ANameStaysInsideItsFolders)
{
    // The doubled slash would still open a real file, yet the name is refused.
    for (const char* name : {"", "../secret.html", "Kalvane 3/../../secret.html", "/etc/passwd",
                             "Kalvane 3//Help/index.html", ".hidden/index.html", "Kalvane 3/Help/"})
        EXPECT_FALSE(find(name)) << name;
}

TEST_F(ProductDocuments, TheAddressIsEncodedAndKeepsTheFragment)
{
    const KVProductDocument document{"/a b/Kalvane 3/100%#x.html", "tone"};
    // The '#' inside the path becomes %23, so the one left in the address starts the fragment.
    EXPECT_EQ(document.URL(), "file:///a%20b/Kalvane%203/100%25%23x.html#tone");
    // Each UTF-8 byte is encoded by itself, and an empty fragment adds no '#'.
    EXPECT_EQ((KVProductDocument{"/Ünïcode/ä.html", ""}).URL(), "file:///%C3%9Cn%C3%AFcode/%C3%A4.html");
}

} // namespace
