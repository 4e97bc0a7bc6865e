/*
 * Finds a product document by its relative name in an ordered list of folders and opens it. The
 * name comes from a localized string and may carry a fragment after a '#'. It is checked component
 * by component before it is joined to a folder. Pages go to the caller's window as a URL, other
 * documents to the system by path.
 */
#include "KVProductDocuments.h"

#include <sys/stat.h>

#include <string_view>

#include "KVIdentifiers.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelItemNames.h"
#include "ZarvelStringUtils.h"
#include "ZarvelUtils.h"

namespace {

// A link to a regular file counts too, because stat follows it. Any stat failure counts as no
// file.
bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Every component a plain name: the document stays inside its folder.
bool IsPlainRelativePath(std::string_view path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    // The <= lets a trailing slash produce one last, empty component, so that it is checked as
    // well: "a/" is tested as "a" and then "".
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view component = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!IsValidItemName(component))
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

// Encodes the path byte by byte, so a space becomes %20 and a UTF-8 character one escape for each
// of its bytes. The unsigned type keeps c >> 4 within the hex digits for bytes above 127.
std::string KVProductDocument::URL() const
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    // Added after the encoding, since its '#' must stay a separator; one inside the path becomes
    // %23.
    if (!fragment.empty())
        url += "#" + fragment;
    return url;
}

bool KVProductDocument::IsPage() const
{
    // The comparison is case-sensitive: a name ending in ".HTML" is not a page and is launched as
    // a file.
    return EndsWith(path, ".html") || EndsWith(path, ".htm");
}

// The order is the search order: a document in the application support folder wins over one of the
// same name in a bundle.
std::vector<std::string> KVProductDocumentFolders()
{
    std::vector<std::string> folders;
    if (std::string support = SpecialFolderPath(kZarvelApplicationSupportFolder); !support.empty())
        folders.push_back(std::move(support));
    // The product's bundles that are loaded: the filter's, else the
    // automation plug-in's.
    for (const char* identifier : {KVIdentifiers::kFilterBundle, KVIdentifiers::kProductDomain})
        if (const auto bundle = ZarvelBundle::WithIdentifier(identifier))
            folders.push_back(bundle->Path() + "/Contents/SharedSupport");
    return folders;
}

std::optional<KVProductDocument> KVFindProductDocument(const std::string& name, const std::vector<std::string>& folders)
{
    const size_t hash = name.find('#');
    // Without a '#' the position is npos and the whole name is taken.
    const std::string relative = name.substr(0, hash);
    if (!IsPlainRelativePath(relative))
        return std::nullopt;
    for (const std::string& folder : folders) {
        std::string path = folder + "/" + relative;
        if (IsRegularFile(path))
            return KVProductDocument{std::move(path), hash == std::string::npos ? "" : name.substr(hash + 1)};
    }
    return std::nullopt;
}

std::optional<KVProductDocument> KVFindProductDocument(const std::string& name)
{
    return KVFindProductDocument(name, KVProductDocumentFolders());
}

int KVOpenProductDocument(const char* bundleIdentifier, const char* key, const KVShowPage& showPage)
{
    constexpr const char* kTable = "KVLocalizable";
    const auto document =
        KVFindProductDocument(ZarvelStringUtils::GetLocalizedStringUTF8(bundleIdentifier, kTable, key));
    if (!document)
        return ZARVEL_LOGGED(kZarvelMissingFile);
    // Without a callback even a page is launched as a file, and then its fragment is lost.
    if (document->IsPage() && showPage) {
        showPage(ZarvelStringUtils::GetLocalizedStringUTF8(bundleIdentifier, kTable, "(STR_HELP_WINDOW_TITLE)"),
                 document->URL());
        return 0;
    }
    return ZarvelUtils::launchFile(document->path.c_str()) ? 0 : ZARVEL_LOGGED(kZarvelMissingFile);
}
