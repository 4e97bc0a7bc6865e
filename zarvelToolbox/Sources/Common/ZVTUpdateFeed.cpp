/*
 * Builds the key and address of a feed query and searches the answer for an item that matches the
 * key and is newer than the current version. The feed is scanned as plain text for fixed markers,
 * without an XML parser. ParseUpdateFeed cuts out one item at a time, resolves its guid against
 * the key, reads the version behind it and fills the result only for a newer one. FindTag and
 * ExtractTag do the cutting, working on pointer ranges whose end is exclusive, so the text need
 * not end in a null.
 */
#include "ZVTUpdateFeed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
const char kPlatform[] = "M-";
const char kItem0[] = "<item>";
const char kItem1[] = "</item>";
const char kGuid0[] = "<guid>";
const char kGuid1[] = "</guid>";
const char kDesc0[] = "<description>";
const char kDesc1[] = "</description>";
const char kInfo0[] = "<link>";
const char kInfo1[] = "</link>";
// The trailing space makes this match only an element with something after its name.
const char kLink0[] = "<enclosure ";
const char kLink1[] = "/>";
}

namespace {

// The two-character prefix and four digits leave nine characters for the product code.
constexpr size_t kMaxQueryKeyLength = 15;
// Left open, without ">", so that a channel element with attributes is found too.
constexpr const char* kChannel = "<channel";
constexpr size_t kMaxQueryAddressLength = 255;

// The first occurrence of marker within [start, end), or null.
const char* Search(const char* start, const char* end, const char* marker)
{
    const std::string_view range(start, static_cast<size_t>(end - start));
    const size_t at = range.find(marker);
    return at == std::string_view::npos ? nullptr : start + at;
}

// An address inside an enclosure element: from the first occurrence of
// the scheme up to the next double quote.
std::optional<std::string> EnclosureAddress(const char* start, const char* end, std::string_view scheme)
{
    const std::string_view element(start, static_cast<size_t>(end - start));
    const size_t at = element.find(scheme);
    if (at == std::string_view::npos)
        return std::nullopt;
    // With no opening marker the text starts at the scheme itself. An address whose quote is
    // missing within the element gives nothing.
    return ExtractTag(start + at, end, nullptr, "\"");
}

// The guid's text with every "?" that faces a character of the key
// replaced by that character.
std::string ResolveWildcards(std::string_view guid, std::string_view key)
{
    std::string resolved(guid);
    for (size_t i = 0; i < resolved.size() && i < key.size(); ++i)
        if (resolved[i] == '?')
            resolved[i] = key[i];
    return resolved;
}

void FillItem(const char* start, const char* end, const ZVTVersion& version, ZVTUpdateItem& item)
{
    // Cleared first, so fields this item lacks do not keep values from before.
    item = ZVTUpdateItem{};
    item.version = version;
    const char* enclosureEnd = nullptr;
    if (const char* enclosure = FindTag(start, end, kLink0, kLink1, &enclosureEnd)) {
        // Only a plain HTTP address can be fetched; a secure one is kept to
        // tell the user why there is nothing to download.
        item.downloadLink = EnclosureAddress(enclosure, enclosureEnd, "http:").value_or("");
        if (item.downloadLink.empty())
            item.unfetchableLink = EnclosureAddress(enclosure, enclosureEnd, "https:").value_or("");
    }
    item.description = ExtractTag(start, end, kDesc0, kDesc1).value_or("");
    item.infoLink = ExtractTag(start, end, kInfo0, kInfo1).value_or("");
}

} // namespace

std::string ZVTUnfetchableReason(const ZVTUpdateItem& item)
{
    // Empty when there is something to download, and also when the item named no address at all.
    if (!item.downloadLink.empty() || item.unfetchableLink.empty())
        return {};
    return "This build is offered only at a secure (https) address, which the update check cannot download: " +
           item.unfetchableLink + "\nOpen that address in your web browser to download it.";
}

const char* FindTag(const char* start, const char* end, const char* open, const char* close, const char** closeAt)
{
    if (start == nullptr || end == nullptr || start >= end || close == nullptr)
        return nullptr;
    const char* openAt = open != nullptr ? Search(start, end, open) : start;
    if (openAt == nullptr)
        return nullptr;
    const char* content = openAt + (open != nullptr ? std::strlen(open) : 0);
    const char* closeFound = Search(start, end, close);
    // Content may be empty, when both markers touch, and that is still a find; ExtractTag then
    // gives an empty string rather than nothing.
    if (closeFound == nullptr || content > closeFound)
        return nullptr;
    // Written only on success, and like the result it points into the caller's text, so both last
    // only as long as that text.
    if (closeAt != nullptr)
        *closeAt = closeFound;
    return content;
}

std::optional<std::string> ExtractTag(const char* start, const char* end, const char* open, const char* close)
{
    const char* closeAt = nullptr;
    const char* content = FindTag(start, end, open, close, &closeAt);
    if (content == nullptr)
        return std::nullopt;
    return std::string(content, static_cast<size_t>(closeAt - content));
}

std::optional<std::string> UpdateQueryKey(std::string_view productCode, int minimumVersion)
{
    if (minimumVersion < 0 || minimumVersion > 9999)
        return std::nullopt;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", minimumVersion);
    std::string key = std::string(kPlatform) + std::string(productCode) + digits;
    // Refused rather than shortened, since a cut key could match another product's items.
    if (key.size() > kMaxQueryKeyLength)
        return std::nullopt;
    return key;
}

std::optional<std::string> UpdateQueryAddress(std::string_view feedAddress, std::string_view key)
{
    std::string address = std::string(feedAddress) + "?product=" + std::string(key);
    // An address of 255 characters passes and one of 256 is refused, counted with the query part.
    if (address.size() > kMaxQueryAddressLength)
        return std::nullopt;
    return address;
}

ZVTFeedAnswer ParseUpdateFeed(std::string_view body, std::string_view key, const ZVTVersion& current,
                              ZVTUpdateItem& item)
{
    // Text that is no item list at all (an error page, an empty body) is
    // not a feed that says "nothing newer".
    if (body.find(kItem0) == std::string_view::npos && body.find(kChannel) == std::string_view::npos)
        return ZVTFeedAnswer::kNotRead;
    // An empty body has already returned above, so data() is not a null pointer here.
    const char* cursor = body.data();
    const char* const end = body.data() + body.size();
    while (cursor < end) {
        const char* open = Search(cursor, end, kItem0);
        if (open == nullptr)
            break;
        const char* itemStart = open + std::strlen(kItem0);
        const char* itemEnd = Search(itemStart, end, kItem1);
        if (itemEnd == nullptr)
            return ZVTFeedAnswer::kNotRead;  // cut off inside an item
        // Moved on before the checks below, so that each continue goes to the next item instead of
        // finding this one again.
        cursor = itemEnd;

        const auto guid = ExtractTag(itemStart, itemEnd, kGuid0, kGuid1);
        if (!guid)
            continue;
        const std::string resolved = ResolveWildcards(*guid, key);
        // Items for other products or other minimum versions are passed over, not treated as
        // errors.
        if (resolved.compare(0, key.size(), key) != 0 || resolved.size() < key.size())
            continue;
        // The character right after the key separates it from the version.
        const std::string_view versionText =
            resolved.size() > key.size() + 1 ? std::string_view(resolved).substr(key.size() + 1) : std::string_view();
        const ZVTVersion version = ZVTVersion::FromFeed(versionText);
        if (version <= current)
            continue;
        // The first newer match in feed order wins and later items are not looked at. Until this
        // point item is untouched.
        FillItem(itemStart, itemEnd, version, item);
        return ZVTFeedAnswer::kNewer;
    }
    return ZVTFeedAnswer::kNoNewer;
}
