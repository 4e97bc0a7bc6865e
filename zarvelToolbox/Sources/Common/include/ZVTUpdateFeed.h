#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ZVTVersion.h"
#include "ZarvelExport.h"

// The update feed: an item list in which each build is
//
//     <item><guid>M-ABC0300-3.1.2</guid><description>…</description>
//           <link>info address</link><enclosure url="download address"/></item>
//
// asked for one product line with "<feed>?product=M-ABC0300".

extern "C" {
ZARVEL_EXPORT extern const char kPlatform[];
ZARVEL_EXPORT extern const char kItem0[];
ZARVEL_EXPORT extern const char kItem1[];
ZARVEL_EXPORT extern const char kGuid0[];
ZARVEL_EXPORT extern const char kGuid1[];
ZARVEL_EXPORT extern const char kDesc0[];
ZARVEL_EXPORT extern const char kDesc1[];
ZARVEL_EXPORT extern const char kInfo0[];
ZARVEL_EXPORT extern const char kInfo1[];
ZARVEL_EXPORT extern const char kLink0[];
ZARVEL_EXPORT extern const char kLink1[];
}

// The newer build a feed offers. An element the feed lacks leaves its text
// empty.
struct ZARVEL_EXPORT ZVTUpdateItem {
    ZVTVersion version;
    std::string description;
    std::string infoLink;
    std::string downloadLink;    // a plain HTTP address only
    std::string unfetchableLink; // without a download link: the secure address the feed gave
};

// Why a newer build offers nothing to download: its address is a secure
// one, which the update check cannot fetch. Empty when there is a download
// link, or when the feed gave no address at all.
ZARVEL_EXPORT std::string ZVTUnfetchableReason(const ZVTUpdateItem& item);

// Start of the text between open and close within [start, end), or null.
// A null open marker means "from start". The first close marker of the
// range must follow the open one. closeAt (when given) receives where the
// close marker starts. An empty text is found.
ZARVEL_EXPORT const char* FindTag(const char* start, const char* end, const char* open, const char* close,
                                  const char** closeAt);
// That text as a copy; nothing when it is not found.
ZARVEL_EXPORT std::optional<std::string> ExtractTag(const char* start, const char* end, const char* open,
                                                    const char* close);

// "M-" + product code + the minimum version in four digits. Nothing when it
// would not fit the 15 characters a key may have (a code of more than 9
// characters, or a minimum outside 0…9999).
ZARVEL_EXPORT std::optional<std::string> UpdateQueryKey(std::string_view productCode, int minimumVersion);
// feed + "?product=" + key; nothing beyond 255 characters.
ZARVEL_EXPORT std::optional<std::string> UpdateQueryAddress(std::string_view feedAddress, std::string_view key);

// What a feed says to a product.
enum class ZVTFeedAnswer : int {
    kNotRead = 0,   // the feed could not be read
    kNoNewer = 1,   // read; nothing newer than the current version
    kNewer = 2,     // read; the first newer item is offered
};

// Reads a feed body for the key: the first item whose guid (after "?"
// wildcards take the key's characters) begins with the key and carries a
// version newer than current wins, whatever later items say. A body that
// holds neither an item nor a "<channel" element, or that ends inside an
// item, is not read.
ZARVEL_EXPORT ZVTFeedAnswer ParseUpdateFeed(std::string_view body, std::string_view key,
                                            const ZVTVersion& current, ZVTUpdateItem& item);
