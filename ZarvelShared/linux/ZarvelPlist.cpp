/*
 * Wraps libplist trees for reading, building and saving XML property lists. ZarvelPlist owns a
 * root node and frees it, while ZarvelPlistView is a bare pointer into such a tree and must not
 * outlive it. Text from FromXml or ReadFile goes through ParseXml, which runs CheckPlistXml before
 * libplist sees it. The get methods look a key up with find and then convert the value, reporting
 * a ZarvelPlistStatus; on failure they leave the output as it was. Trees are built by moving
 * values into set or append and leave through toXml and writeFile.
 */
#include "ZarvelPlist.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "ZarvelAtomicFile.h"
#include "ZarvelErrors.h"
#include "ZarvelStringUtils.h"
#include "ZarvelPlistXmlCheck.h"
#include "ZarvelFileUtils.h"

namespace {

using Status = ZarvelPlistStatus;


// For memory that libplist hands to the caller as plain malloc blocks: iterators and copied keys.
struct FreeWithLibc {
    void operator()(void* p) const { std::free(p); }
};

// Receives the buffer of plist_to_xml and frees it on each way out of toXml, also when it is still
// null.
struct XmlText {
    char* text = nullptr;
    uint32_t length = 0;
    ~XmlText() { plist_to_xml_free(text); }
};

// Callers that do not want the reason pass null.
void Describe(std::string* problem, std::string text)
{
    if (problem != nullptr)
        *problem = std::move(text);
}

// Checks the text, then parses it; what is the source of the text (the
// file's path, or "the text") names it in the log.
Status ParseXml(std::string_view xml, const std::string& source, ZarvelPlist& out, std::string* problem)
{
    // The second limit keeps the cast to uint32_t below from cutting the length, whatever
    // kMaxBytes is.
    if (xml.size() > ZarvelPlist::kMaxBytes || xml.size() > std::numeric_limits<uint32_t>::max()) {
        ZarvelErrors::LogEntry("ZarvelPlist::Parse> %s: %zu bytes is too large for a property list\n", source.c_str(),
                               xml.size());
        Describe(problem, "larger than " + std::to_string(ZarvelPlist::kMaxBytes >> 20) + " MB");
        return Status::kTooLarge;
    }
    // Text of zero length counts as empty too, since nothing but white space is found in it.
    if (xml.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        ZarvelErrors::LogEntry("ZarvelPlist::Parse> %s is empty\n", source.c_str());
        Describe(problem, "empty");
        return Status::kCorrupt;
    }
    // Has to come before plist_from_xml: nesting depth, truncation and integer range are judged
    // here, on the text, while the parser below only reports whether it produced a tree.
    const ZarvelPlistXmlCheck check = CheckPlistXml(xml, ZarvelPlist::kMaxDepth);
    if (check.problem != ZarvelPlistXmlProblem::kNone) {
        const bool tooDeep = check.problem == ZarvelPlistXmlProblem::kTooDeep;
        ZarvelErrors::LogEntry("ZarvelPlist::Parse> %s %s: %s\n", source.c_str(),
                               tooDeep ? "is refused" : "is not an XML property list", check.detail.c_str());
        Describe(problem, check.detail);
        return tooDeep ? Status::kTooDeep : Status::kCorrupt;
    }
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    if (root == nullptr) {
        ZarvelErrors::LogEntry("ZarvelPlist::Parse> %s is not an XML property list\n", source.c_str());
        Describe(problem, "not an XML property list");
        return Status::kCorrupt;
    }
    // Reached only on success, so a failed parse leaves the old tree in out; the move assignment
    // frees that tree now.
    out = ZarvelPlist::Adopt(root);
    return Status::kOk;
}

// Looks the key up, then runs the given read method on the value found. A lookup failure wins over
// a conversion failure: getBool gives kMissing for an absent key and kWrongType for one that holds
// a string. Since out is written only on success, a caller can preset it with a default.
template <class Out>
Status ReadKey(const ZarvelPlistView& dictionary, std::string_view key, Out& out,
               Status (ZarvelPlistView::*read)(Out&) const)
{
    ZarvelPlistView value;
    const Status status = dictionary.find(key, value);
    return status != Status::kOk ? status : (value.*read)(out);
}

// The counterpart of ReadKey for containers: out becomes a view into the same tree, not a copy.
Status FindOfType(const ZarvelPlistView& dictionary, std::string_view key, ZarvelPlistType type,
                  ZarvelPlistView& out)
{
    ZarvelPlistView value;
    const Status status = dictionary.find(key, value);
    if (status != Status::kOk)
        return status;
    if (value.type() != type)
        return Status::kWrongType;
    out = value;
    return Status::kOk;
}

} // namespace

// The switch has no default; a status without a case here ends up as "unknown status".
const char* ZarvelPlistStatusText(ZarvelPlistStatus status)
{
    switch (status) {
    case Status::kOk: return "ok";
    case Status::kMissing: return "missing key";
    case Status::kWrongType: return "wrong type";
    case Status::kOutOfRange: return "integer out of range";
    case Status::kInvalidArgument: return "invalid argument";
    case Status::kNoFile: return "no such file";
    case Status::kReadFailed: return "read failed";
    case Status::kCorrupt: return "not an XML property list";
    case Status::kTooLarge: return "too large";
    case Status::kTooDeep: return "nested too deeply";
    case Status::kWriteFailed: return "write failed";
    }
    return "unknown status";
}

// ---------------------------------------------------------------- view

ZarvelPlistType ZarvelPlistView::type() const
{
    // A null view has the type kNone, so the read methods refuse it with kWrongType before any
    // libplist call.
    if (m_node == nullptr)
        return ZarvelPlistType::kNone;
    switch (plist_get_node_type(m_node)) {
    case PLIST_BOOLEAN: return ZarvelPlistType::kBool;
    case PLIST_UINT: return ZarvelPlistType::kInteger;
    case PLIST_REAL: return ZarvelPlistType::kReal;
    case PLIST_STRING: return ZarvelPlistType::kString;
    case PLIST_DATA: return ZarvelPlistType::kData;
    case PLIST_DATE: return ZarvelPlistType::kDate;
    case PLIST_ARRAY: return ZarvelPlistType::kArray;
    case PLIST_DICT: return ZarvelPlistType::kDictionary;
    default: return ZarvelPlistType::kOther;
    }
}

ZarvelPlistStatus ZarvelPlistView::readInt64(int64_t& out) const
{
    if (type() != ZarvelPlistType::kInteger)
        return Status::kWrongType;
    // libplist keeps every integer in 64 bits, negative ones in two's
    // complement, whatever width the file gave them.
    uint64_t bits = 0;
    plist_get_uint_val(m_node, &bits);
    // All 64 bits set come out as -1.
    out = static_cast<int64_t>(bits);
    return Status::kOk;
}

ZarvelPlistStatus ZarvelPlistView::readBool(bool& out) const
{
    if (type() != ZarvelPlistType::kBool)
        return Status::kWrongType;
    uint8_t value = 0;
    plist_get_bool_val(m_node, &value);
    out = value != 0;
    return Status::kOk;
}

// Integers are accepted as well, so a value stored as 2 reads as 2.0. Beyond 2^53 the conversion
// to double may round.
ZarvelPlistStatus ZarvelPlistView::readReal(double& out) const
{
    if (type() == ZarvelPlistType::kReal) {
        plist_get_real_val(m_node, &out);
        return Status::kOk;
    }
    int64_t integer = 0;
    const Status status = readInt64(integer);
    if (status == Status::kOk)
        out = static_cast<double>(integer);
    return status;
}

ZarvelPlistStatus ZarvelPlistView::readString(std::string& out) const
{
    if (type() != ZarvelPlistType::kString)
        return Status::kWrongType;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(m_node, &length);
    if (text == nullptr)
        return Status::kWrongType;
    // Copied by length, not up to a terminator, into a string that is independent of the tree.
    out.assign(text, static_cast<size_t>(length));
    return Status::kOk;
}

ZarvelPlistStatus ZarvelPlistView::readData(std::vector<uint8_t>& out) const
{
    if (type() != ZarvelPlistType::kData)
        return Status::kWrongType;
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(m_node, &length);
    // Null is fine for a data node of zero length, which gives an empty vector; null with a length
    // is refused.
    if (bytes == nullptr && length != 0)
        return Status::kWrongType;
    out.assign(reinterpret_cast<const uint8_t*>(bytes), reinterpret_cast<const uint8_t*>(bytes) + length);
    return Status::kOk;
}

// Gives a null view for a missing key, a key holding a NUL or a node that is no dictionary; find
// tells the three apart. libplist takes keys as C strings, so "ab\0c" would otherwise look up
// "ab".
ZarvelPlistView ZarvelPlistView::item(std::string_view key) const
{
    if (!isDictionary() || ZarvelStringUtils::HoldsNul(key))
        return ZarvelPlistView();
    return ZarvelPlistView(plist_dict_get_item(m_node, std::string(key).c_str()));
}

// Returns copies of the keys, which stay valid after the tree is gone; a node that is no
// dictionary gives an empty list.
std::vector<std::string> ZarvelPlistView::keys() const
{
    std::vector<std::string> result;
    if (!isDictionary())
        return result;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(m_node, &iterator);
    const std::unique_ptr<void, FreeWithLibc> iteratorOwner(iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(m_node, iterator, &key, &value);
        const std::unique_ptr<char, FreeWithLibc> keyOwner(key);
        // A null key is how libplist reports that the walk is over.
        if (key == nullptr)
            break;
        result.emplace_back(key);
    }
    return result;
}

// Scalars and null views count as 0, not as 1.
size_t ZarvelPlistView::count() const
{
    switch (type()) {
    case ZarvelPlistType::kArray: return plist_array_get_size(m_node);
    case ZarvelPlistType::kDictionary: return plist_dict_get_size(m_node);
    default: return 0;
    }
}

ZarvelPlistView ZarvelPlistView::element(size_t index) const
{
    // Checking the index at full width comes first: cast to 32 bits, 2^32 would turn into 0 and
    // return the first element.
    if (!isArray() || index >= count())
        return ZarvelPlistView();
    return ZarvelPlistView(plist_array_get_item(m_node, static_cast<uint32_t>(index)));
}

// The order of the checks sets the status: the node's type first, then the key's form, then its
// presence. item would answer all three failures with the same null view.
ZarvelPlistStatus ZarvelPlistView::find(std::string_view key, ZarvelPlistView& out) const
{
    if (!isDictionary())
        return Status::kWrongType;
    if (ZarvelStringUtils::HoldsNul(key))
        return Status::kInvalidArgument;
    const ZarvelPlistView value = item(key);
    if (value.isNull())
        return Status::kMissing;
    out = value;
    return Status::kOk;
}

ZarvelPlistStatus ZarvelPlistView::getBool(std::string_view key, bool& out) const
{
    return ReadKey(*this, key, out, &ZarvelPlistView::readBool);
}

ZarvelPlistStatus ZarvelPlistView::getReal(std::string_view key, double& out) const
{
    return ReadKey(*this, key, out, &ZarvelPlistView::readReal);
}

ZarvelPlistStatus ZarvelPlistView::getString(std::string_view key, std::string& out) const
{
    return ReadKey(*this, key, out, &ZarvelPlistView::readString);
}

ZarvelPlistStatus ZarvelPlistView::getData(std::string_view key, std::vector<uint8_t>& out) const
{
    return ReadKey(*this, key, out, &ZarvelPlistView::readData);
}

ZarvelPlistStatus ZarvelPlistView::getDictionary(std::string_view key, ZarvelPlistView& out) const
{
    return FindOfType(*this, key, ZarvelPlistType::kDictionary, out);
}

ZarvelPlistStatus ZarvelPlistView::getArray(std::string_view key, ZarvelPlistView& out) const
{
    return FindOfType(*this, key, ZarvelPlistType::kArray, out);
}

// Works on any node, not just a root, and leaves out alone when it fails.
ZarvelPlistStatus ZarvelPlistView::toXml(std::string& out) const
{
    if (isNull())
        return Status::kInvalidArgument;
    XmlText xml;
    plist_to_xml(m_node, &xml.text, &xml.length);
    if (xml.text == nullptr)
        return Status::kWriteFailed;
    out.assign(xml.text, xml.length);
    return Status::kOk;
}

ZarvelPlistStatus ZarvelPlistView::writeFile(const std::string& path, unsigned newFileMode) const
{
    // The whole text is made in memory before the path is touched, so a failed conversion cannot
    // harm an existing file.
    std::string xml;
    const Status status = toXml(xml);
    if (status != Status::kOk) {
        ZarvelErrors::LogEntry("ZarvelPlist::writeFile> nothing to write to %s: %s\n", path.c_str(),
                               ZarvelPlistStatusText(status));
        return status;
    }
    // Replace returns 0 on success, otherwise an error number that strerror can put into words.
    if (const int error = ZarvelAtomicFile::Replace(path, xml.data(), xml.size(), newFileMode)) {
        ZarvelErrors::LogEntry("ZarvelPlist::writeFile> cannot write %s: %s; the old file is kept\n", path.c_str(),
                               strerror(error));
        return Status::kWriteFailed;
    }
    return Status::kOk;
}

// ---------------------------------------------------------------- owner

ZarvelPlist::~ZarvelPlist()
{
    if (m_node != nullptr)
        plist_free(m_node);
}

ZarvelPlist& ZarvelPlist::operator=(ZarvelPlist&& other) noexcept
{
    // Without this test, assigning an object to itself would free the tree and then keep the
    // pointer to it.
    if (this != &other) {
        if (m_node != nullptr)
            plist_free(m_node);
        // Emptying the other object leaves one owner, so its destructor does not free the tree a
        // second time.
        m_node = std::exchange(other.m_node, nullptr);
    }
    return *this;
}

// Takes over root, which the caller must not free afterwards; null gives an empty object.
ZarvelPlist ZarvelPlist::Adopt(plist_t root) { return ZarvelPlist(root); }

// Duplicates the node with all below it, so that the result can outlive the viewed tree or be
// moved into another one.
ZarvelPlist ZarvelPlist::Copy(ZarvelPlistView view)
{
    return ZarvelPlist(view.isNull() ? nullptr : plist_copy(view.node()));
}

ZarvelPlist ZarvelPlist::Dictionary() { return ZarvelPlist(plist_new_dict()); }
ZarvelPlist ZarvelPlist::Array() { return ZarvelPlist(plist_new_array()); }

// Text holding a NUL gives a null object, as libplist would cut the text there. The failure then
// shows when the value is added: set and append answer kInvalidArgument.
ZarvelPlist ZarvelPlist::String(std::string_view text)
{
    if (ZarvelStringUtils::HoldsNul(text))
        return ZarvelPlist();
    return ZarvelPlist(plist_new_string(std::string(text).c_str()));
}

ZarvelPlist ZarvelPlist::Int32(int32_t value)
{
    // Widening to int64_t first extends the sign: -1 becomes 64 set bits, which readInt64 turns
    // back into -1. Casting straight from uint32_t would give 4294967295.
    return ZarvelPlist(plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

ZarvelPlist ZarvelPlist::UInt8(uint8_t value) { return ZarvelPlist(plist_new_uint(value)); }
ZarvelPlist ZarvelPlist::Bool(bool value) { return ZarvelPlist(plist_new_bool(value ? 1 : 0)); }
ZarvelPlist ZarvelPlist::Real(double value) { return ZarvelPlist(plist_new_real(value)); }

// Null bytes are allowed only with length 0, the same rule as in readData.
ZarvelPlist ZarvelPlist::Data(const void* bytes, size_t length)
{
    if (bytes == nullptr && length != 0)
        return ZarvelPlist();
    return ZarvelPlist(plist_new_data(static_cast<const char*>(bytes), length));
}

// On success the dictionary owns the value and value is left empty. A refused value is not
// released and stays with the caller.
ZarvelPlistStatus ZarvelPlist::set(std::string_view key, ZarvelPlist&& value)
{
    if (!isDictionary())
        return Status::kWrongType;
    if (ZarvelStringUtils::HoldsNul(key) || value.isNull())
        return Status::kInvalidArgument;
    // release() must give up the node here: the dictionary frees its items with itself, and a
    // second owner would free this one again.
    plist_dict_set_item(m_node, std::string(key).c_str(), value.release());
    return Status::kOk;
}

// Ownership passes as in set: to the array on success, not at all on a refusal.
ZarvelPlistStatus ZarvelPlist::append(ZarvelPlist&& value)
{
    if (!isArray())
        return Status::kWrongType;
    if (value.isNull())
        return Status::kInvalidArgument;
    plist_array_append_item(m_node, value.release());
    return Status::kOk;
}

// The text needs no terminating NUL, as its length goes along. Log entries call the source "the
// text", there being no path to name.
ZarvelPlistStatus ZarvelPlist::FromXml(std::string_view xml, ZarvelPlist& out, std::string* problem)
{
    return ParseXml(xml, "the text", out, problem);
}

ZarvelPlistStatus ZarvelPlist::ReadFile(const std::string& path, ZarvelPlist& out, size_t maxBytes,
                                        std::string* problem)
{
    // A caller can lower the limit but not raise it above kMaxBytes.
    const size_t limit = std::min(maxBytes, kMaxBytes);
    const ZarvelWholeFile file = ReadWholeFile(path, limit);
    // There is no default: a status without a case would go on to the parse below, so a new one
    // needs its own return.
    switch (file.status) {
    case ZarvelWholeFileStatus::kOk:
        break;
    // The only failure that makes no log entry; callers learn of it from the status.
    case ZarvelWholeFileStatus::kNoFile:
        Describe(problem, "no such file");
        return Status::kNoFile;
    case ZarvelWholeFileStatus::kOpenFailed:
        ZarvelErrors::LogEntry("ZarvelPlist::ReadFile> cannot open %s: %s\n", path.c_str(), strerror(file.error));
        Describe(problem, std::string("cannot be opened: ") + strerror(file.error));
        return Status::kReadFailed;
    case ZarvelWholeFileStatus::kNotRegular:
        ZarvelErrors::LogEntry("ZarvelPlist::ReadFile> %s is not a regular file but %s\n", path.c_str(),
                               file.kind.c_str());
        Describe(problem, file.kind + ", not a file");
        return Status::kReadFailed;
    case ZarvelWholeFileStatus::kTooSmall:
    case ZarvelWholeFileStatus::kTooLarge:
        ZarvelErrors::LogEntry("ZarvelPlist::ReadFile> %s is larger than %zu bytes\n", path.c_str(), limit);
        Describe(problem, "larger than " + std::to_string(limit) + " bytes");
        return Status::kTooLarge;
    case ZarvelWholeFileStatus::kReadFailed:
    case ZarvelWholeFileStatus::kNoMemory:
        ZarvelErrors::LogEntry("ZarvelPlist::ReadFile> cannot read %s: %s\n", path.c_str(), strerror(file.error));
        Describe(problem, std::string("cannot be read: ") + strerror(file.error));
        return Status::kReadFailed;
    }
    // From here on the statuses are those of ParseXml, with the path naming the source in the log.
    return ParseXml(file.bytes, path, out, problem);
}
