#include "KVProductDocuments.h"

#include <sys/stat.h>

#include <string_view>

#include "KVFilterResources.h"
#include "ZarvelFileUtils.h"
#include "ZarvelItemNames.h"

namespace {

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
    if (!fragment.empty())
        url += "#" + fragment;
    return url;
}

bool KVProductDocument::IsPage() const
{
    return EndsWith(path, ".html") || EndsWith(path, ".htm");
}

std::vector<std::string> KVProductDocumentFolders()
{
    std::vector<std::string> folders;
    if (std::string support = SpecialFolderPath(kZarvelApplicationSupportFolder); !support.empty())
        folders.push_back(std::move(support));
    // The bundle's Contents/Resources lies beside its Contents/SharedSupport.
    if (std::string resources = KVFilterResourcesFolder(); !resources.empty()) {
        resources.resize(resources.rfind('/') + 1);
        folders.push_back(resources + "SharedSupport");
    }
    return folders;
}

std::optional<KVProductDocument> KVFindProductDocument(const std::string& name, const std::vector<std::string>& folders)
{
    const size_t hash = name.find('#');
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
