/*
 * Turns the top-level strings of a property-list file into a map. ReadStrings loads the whole
 * file, has libplist parse it and walks the root dictionary; each way out returns the same map,
 * which is still empty if the walk was not reached.
 */
#include "ZarvelInfoPlist.h"

#include <plist/plist.h>

#include <memory>

#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace ZarvelInfoPlist {
namespace {

// plist_free releases a whole tree, so only the root gets a handle; the items met in the walk
// belong to it.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

// libplist allocates its iterators with malloc and leaves their release to the caller.
struct IteratorFree {
    void operator()(plist_dict_iter iterator) const { free(iterator); }
};

} // namespace

std::map<std::string, std::string> ReadStrings(const std::string& path)
{
    std::map<std::string, std::string> values;
    const ZarvelWholeFile file = ReadWholeFile(path, kMaxFileBytes, 1);
    if (file.status == ZarvelWholeFileStatus::kTooSmall || file.status == ZarvelWholeFileStatus::kTooLarge)
        ZarvelErrors::LogEntry("ZarvelInfoPlist::ReadStrings> %s is empty or larger than %zu bytes\n", path.c_str(),
                               kMaxFileBytes);
    if (file.status != ZarvelWholeFileStatus::kOk)
        return values;
    const std::string& bytes = file.bytes;

    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &parsed);
    const PlistHandle root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) {
        ZarvelErrors::LogEntry("ZarvelInfoPlist::ReadStrings> %s is not a property-list dictionary\n",
                               path.c_str());
        return values;
    }
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(root.get(), &rawIterator);
    const std::unique_ptr<void, IteratorFree> iterator(rawIterator);
    while (iterator) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(root.get(), iterator.get(), &key, &item);
        // A null item marks the end of the dictionary.
        if (item == nullptr) {
            free(key);
            break;
        }
        if (plist_get_node_type(item) == PLIST_STRING) {
            uint64_t length = 0;
            // The pointer leads into the node, so the text is copied and not freed; key is a copy
            // of its own and is freed on each pass.
            const char* text = plist_get_string_ptr(item, &length);
            if (key != nullptr && text != nullptr)
                values.emplace(key, std::string(text, length));
        }
        free(key);
    }
    return values;
}

} // namespace ZarvelInfoPlist
