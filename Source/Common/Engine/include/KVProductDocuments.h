#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The product's own documents (the welcome page and the help pages), named
// by strings values such as "Kalvane 3/Help/batch.html#naming": a path of
// plain names below a documents folder, and an optional fragment. The
// user's application-support folder is looked in first (pages put there
// replace the shipped ones), then the shared-support folder of the filter's
// bundle, where the product ships them.
struct KVProductDocument {
    std::string path;     // absolute
    std::string fragment; // without "#"; empty for none

    // A "file://" address of the path, percent-encoded, with the fragment.
    std::string URL() const;
    // A page the welcome window shows (HTML) rather than a file for its
    // default application.
    bool IsPage() const;
};

// The folders looked in, in order; a folder that cannot be found is left
// out.
std::vector<std::string> KVProductDocumentFolders();

// The first folder's existing file of that name. Nothing for a name that is
// not a relative path of plain names ("..", "." and hidden names are
// refused) or that no folder holds.
std::optional<KVProductDocument> KVFindProductDocument(const std::string& name,
                                                       const std::vector<std::string>& folders);
std::optional<KVProductDocument> KVFindProductDocument(const std::string& name);

// Opens the document that the key of a product bundle's "KVLocalizable"
// table names: a page through showPage (with the table's help window
// title), when given, any other file with its default application. 0, or
// 1016 (logged) when no folder holds it or it cannot be opened.
using KVShowPage = std::function<void(const std::string& title, const std::string& url)>;
[[nodiscard]] int KVOpenProductDocument(const char* bundleIdentifier, const char* key, const KVShowPage& showPage);
