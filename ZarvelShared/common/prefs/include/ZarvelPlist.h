#pragma once

#include <plist/plist.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZarvelExport.h"

// The project's property lists, over libplist.
//
// ZarvelPlistView borrows a node that something else owns (a ZarvelPlist or
// a node inside one) and never frees it; ZarvelPlist owns a whole tree and
// frees it when it goes. A ZarvelPlist is also a view of its own root.
//
// Reading follows the project's rules for property-list files: an integer
// is accepted whatever width it was written with, and is range-checked
// against the field it goes into; a real is never read as an integer; a
// flag must be a property-list boolean. Every typed read returns a status
// and leaves its out argument untouched unless the status is kOk, so that a
// loader can stop at the first missing or mistyped required key.
// Writers store integers as 32-bit values and byte fields as 8-bit values
// (Int32, UInt8); XML keeps both as <integer>.

enum class ZarvelPlistStatus {
    kOk,
    kMissing,         // no such key
    kWrongType,       // the value, or the container asked for a key, has another type
    kOutOfRange,      // an integer that does not fit the field
    kInvalidArgument, // a key or text holding NUL, a value holding nothing
    kNoFile,          // the file does not exist
    kReadFailed,      // the file exists and cannot be read
    kCorrupt,         // the bytes are not an XML property list, are cut short, or hold a malformed integer
    kTooLarge,        // the file or the text is larger than a property list may be
    kTooDeep,         // arrays and dictionaries nested deeper than a property list may be
    kWriteFailed,
};

ZARVEL_EXPORT const char* ZarvelPlistStatusText(ZarvelPlistStatus status);

enum class ZarvelPlistType { kNone, kBool, kInteger, kReal, kString, kData, kDate, kArray, kDictionary, kOther };

class ZARVEL_EXPORT ZarvelPlistView {
public:
    ZarvelPlistView() = default;
    explicit ZarvelPlistView(plist_t borrowed) : m_node(borrowed) {}

    plist_t node() const { return m_node; }
    bool isNull() const { return m_node == nullptr; }
    ZarvelPlistType type() const;
    bool isDictionary() const { return type() == ZarvelPlistType::kDictionary; }
    bool isArray() const { return type() == ZarvelPlistType::kArray; }

    // Reads of this node itself.
    [[nodiscard]] ZarvelPlistStatus readInt64(int64_t& out) const;
    template <std::integral T>
    [[nodiscard]] ZarvelPlistStatus readInteger(T& out) const;
    [[nodiscard]] ZarvelPlistStatus readBool(bool& out) const;
    // A real, or an integer widened to one.
    [[nodiscard]] ZarvelPlistStatus readReal(double& out) const;
    [[nodiscard]] ZarvelPlistStatus readString(std::string& out) const;
    [[nodiscard]] ZarvelPlistStatus readData(std::vector<uint8_t>& out) const;

    // Dictionaries. item() is a null view when the key is missing or this is
    // no dictionary.
    ZarvelPlistView item(std::string_view key) const;
    // item() with a status: kWrongType when this is no dictionary, kMissing
    // when the key is absent.
    [[nodiscard]] ZarvelPlistStatus find(std::string_view key, ZarvelPlistView& out) const;
    std::vector<std::string> keys() const;

    // Arrays and dictionaries: the number of elements; 0 for anything else.
    size_t count() const;
    ZarvelPlistView element(size_t index) const;

    // Typed reads of a dictionary's key: find()'s status, else the read's.
    template <std::integral T>
    [[nodiscard]] ZarvelPlistStatus getInteger(std::string_view key, T& out) const;
    [[nodiscard]] ZarvelPlistStatus getBool(std::string_view key, bool& out) const;
    [[nodiscard]] ZarvelPlistStatus getReal(std::string_view key, double& out) const;
    [[nodiscard]] ZarvelPlistStatus getString(std::string_view key, std::string& out) const;
    [[nodiscard]] ZarvelPlistStatus getData(std::string_view key, std::vector<uint8_t>& out) const;
    [[nodiscard]] ZarvelPlistStatus getDictionary(std::string_view key, ZarvelPlistView& out) const;
    [[nodiscard]] ZarvelPlistStatus getArray(std::string_view key, ZarvelPlistView& out) const;

    // XML text of this node as the root of a property list.
    [[nodiscard]] ZarvelPlistStatus toXml(std::string& out) const;
    // Writes the XML text through ZarvelAtomicFile: a failed or interrupted
    // write leaves the old file whole. Failures are logged.
    [[nodiscard]] ZarvelPlistStatus writeFile(const std::string& path, unsigned newFileMode = 0666) const;

protected:
    plist_t m_node = nullptr;
};

class ZARVEL_EXPORT ZarvelPlist : public ZarvelPlistView {
public:
    // Files and texts larger than this, or nested deeper, are refused
    // before they are parsed.
    static constexpr size_t kMaxBytes = 64u << 20;
    static constexpr size_t kMaxDepth = 64;

    ZarvelPlist() = default;  // holds nothing
    ~ZarvelPlist();
    ZarvelPlist(ZarvelPlist&& other) noexcept : ZarvelPlistView(std::exchange(other.m_node, nullptr)) {}
    ZarvelPlist& operator=(ZarvelPlist&& other) noexcept;
    ZarvelPlist(const ZarvelPlist&) = delete;
    ZarvelPlist& operator=(const ZarvelPlist&) = delete;

    // Takes ownership of a root node (one that has no parent).
    static ZarvelPlist Adopt(plist_t root);
    // A deep copy of what a view shows; holds nothing when the view is null.
    static ZarvelPlist Copy(ZarvelPlistView view);
    // Gives up ownership; the caller frees the node with plist_free.
    plist_t release() { return std::exchange(m_node, nullptr); }

    static ZarvelPlist Dictionary();
    static ZarvelPlist Array();
    // Holds nothing when the text holds a NUL, which a property-list string cannot keep.
    static ZarvelPlist String(std::string_view text);
    static ZarvelPlist Int32(int32_t value);
    static ZarvelPlist UInt8(uint8_t value);
    static ZarvelPlist Bool(bool value);
    static ZarvelPlist Real(double value);
    static ZarvelPlist Data(const void* bytes, size_t length);

    // Puts a value under a key of this dictionary, replacing what was there.
    // The value is taken only on kOk; kWrongType when this is no dictionary,
    // kInvalidArgument for a key holding NUL or a value holding nothing.
    [[nodiscard]] ZarvelPlistStatus set(std::string_view key, ZarvelPlist&& value);
    [[nodiscard]] ZarvelPlistStatus append(ZarvelPlist&& value);

    // Parses an XML property list. On failure out is left as it was and
    // kCorrupt, kTooLarge or kTooDeep is returned, with a log line; problem,
    // when given, receives what is wrong in a user's words ("truncated ...",
    // "the integer \"nan\" under kTone... is not a whole number of 64 bits").
    // An <integer> that is not a whole number of 64 bits is corrupt, never
    // read as 0 or -1.
    [[nodiscard]] static ZarvelPlistStatus FromXml(std::string_view xml, ZarvelPlist& out,
                                                   std::string* problem = nullptr);
    // Reads and parses a whole file, refusing a larger one before reading:
    // kNoFile when it does not exist (not logged); other failures are logged
    // with the path and described in problem as FromXml does.
    [[nodiscard]] static ZarvelPlistStatus ReadFile(const std::string& path, ZarvelPlist& out,
                                                    size_t maxBytes = kMaxBytes, std::string* problem = nullptr);

private:
    explicit ZarvelPlist(plist_t root) : ZarvelPlistView(root) {}
};

template <std::integral T>
ZarvelPlistStatus ZarvelPlistView::readInteger(T& out) const
{
    static_assert(!std::same_as<T, bool>, "flags are read with readBool");
    int64_t value = 0;
    const ZarvelPlistStatus status = readInt64(value);
    if (status != ZarvelPlistStatus::kOk)
        return status;
    if (!std::in_range<T>(value))
        return ZarvelPlistStatus::kOutOfRange;
    out = static_cast<T>(value);
    return ZarvelPlistStatus::kOk;
}

template <std::integral T>
ZarvelPlistStatus ZarvelPlistView::getInteger(std::string_view key, T& out) const
{
    ZarvelPlistView value;
    const ZarvelPlistStatus status = find(key, value);
    return status != ZarvelPlistStatus::kOk ? status : value.readInteger(out);
}
