/*
 * Keeps each string handle as one heap record: Make allocates it and Release deletes it when its
 * count falls to zero. Creation from C and Pascal strings, and copying, pass through MakeInto,
 * which turns a null from Make into an out-of-memory code. The UTF-16 procedures share DecodeUTF8,
 * while the C and Pascal forms hand out the stored bytes unconverted. Romanizing, UTF-16 input and
 * editing only answer through _Unimplemented.
 */
#include "ZStringSuite.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "HostUtilities.h"

namespace {

using HostUtilities::_Unimplemented;

SPErr MakeFromUnicode(const uint16_t*, size_t, ASZString*)
{
    return _Unimplemented();
}

SPErr MakeInto(std::string text, ASZString* out)
{
    if (!out)
        return kSPBadParameterError;
    *out = ZStringSuite::Make(text);
    return *out ? kSPNoError : kSPOutOfMemoryError;
}

SPErr MakeFromCString(const char* src, size_t length, ASZString* out)
{
    if (!src)
        return kSPBadParameterError;
    // The string for MakeInto's by-value parameter is built here, outside Make's own try, so its
    // bad_alloc has to be caught here.
    try {
        // A zero length means src ends at its NUL; any other length is taken as given, so "abc"
        // with 2 gives "ab".
        return MakeInto(length ? std::string(src, length) : std::string(src), out);
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

SPErr MakeFromPascalString(const unsigned char* src, size_t maximum, ASZString* out)
{
    if (!src || !out)
        return kSPBadParameterError;
    // The first byte is the count and maximum caps it: a count of 5 with maximum 3 takes three
    // characters.
    const size_t length = std::min<size_t>(maximum, src[0]);
    try {
        return MakeInto(std::string(reinterpret_cast<const char*>(src + 1), length), out);
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

SPErr RomanizeInteger(int32_t, ASZString*)
{
    return _Unimplemented();
}

SPErr RomanizeFixed(Fixed, int16_t, Boolean, Boolean, ASZString*)
{
    return _Unimplemented();
}

SPErr RomanizeDouble(double, ASZString*)
{
    return _Unimplemented();
}

ASZString GetEmpty()
{
    // Each call makes a new record with its own count, so the caller has one to release; null when
    // memory runs out.
    return ZStringSuite::Make(std::string());
}

SPErr Copy(const ASZString source, ASZString* copy)
{
    if (!source || !copy)
        return kSPBadParameterError;
    try {
        // Duplicates the text into a record with count 1, leaving the source's count alone.
        return MakeInto(source->text, copy);
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

SPErr Replace(ASZString, uint32_t, const ASZString)
{
    return _Unimplemented();
}

SPErr UnimplementedEdit(ASZString)
{
    return _Unimplemented();
}

SPErr AddRef(ASZString z)
{
    if (!z)
        return kSPBadParameterError;
    ++z->refCount;
    return kSPNoError;
}

SPErr Release(ASZString z)
{
    if (!z)
        return kSPBadParameterError;
    // Dropping the last reference frees the record, so the handle must not be used afterwards.
    if (--z->refCount == 0)
        delete z;
    return kSPNoError;
}

Boolean IsAllWhiteSpace(const ASZString)
{
    return false;
}

Boolean IsEmpty(const ASZString z)
{
    return !z || z->text.empty();
}

Boolean WillReplace(const ASZString, uint32_t)
{
    return false;
}

uint32_t LengthAsUnicodeCString(const ASZString z)
{
    std::u16string units;
    if (!z || !ZStringSuite::DecodeUTF8(z->text, units))
        return 0;
    // Counts UTF-16 units plus the terminator: empty text gives 1, a character beyond U+FFFF adds
    // 2, and 0 is left for null or undecodable text.
    return static_cast<uint32_t>(units.size() + 1);
}

// The As... procedures write within the caller's size whatever the size
// check says, and always end what they write with a terminator.
SPErr AsUnicodeCString(const ASZString z, uint16_t* str, uint32_t strSize, Boolean)
{
    if (!z || !str)
        return kSPBadParameterError;
    std::u16string units;
    if (!ZStringSuite::DecodeUTF8(z->text, units) || strSize == 0)
        return kSPNoError;
    // strSize counts 16-bit units, not bytes, and one is kept for the terminator.
    const size_t n = std::min<size_t>(units.size(), strSize - 1);
    std::copy_n(units.data(), n, str);
    str[n] = 0;
    return kSPNoError;
}

uint32_t LengthAsCString(const ASZString z)
{
    return z ? static_cast<uint32_t>(z->text.size()) : 0;
}

SPErr AsCString(const ASZString z, char* str, uint32_t strSize, Boolean)
{
    if (!z || !str)
        return kSPBadParameterError;
    // Must come before strSize - 1, which would wrap to a huge unsigned value at zero.
    if (strSize == 0)
        return kSPNoError;
    const size_t n = std::min<size_t>(z->text.size(), strSize - 1);
    std::memcpy(str, z->text.data(), n);
    str[n] = '\0';
    return kSPNoError;
}

uint32_t LengthAsPascalString(const ASZString z)
{
    // The count byte plus at most 255 characters: 300 bytes of text give 256.
    return z ? static_cast<uint32_t>(std::min<size_t>(z->text.size(), 255) + 1) : 0;
}

SPErr AsPascalString(const ASZString z, unsigned char* str, uint32_t strSize, Boolean)
{
    if (!z || !str)
        return kSPBadParameterError;
    if (strSize == 0)
        return kSPNoError;
    // The length byte counts at most 255 characters.
    const size_t n = std::min<size_t>({z->text.size(), strSize - 1, 255});
    str[0] = static_cast<unsigned char>(n);
    std::memcpy(str + 1, z->text.data(), n);
    return kSPNoError;
}

}  // namespace

ASZString ZStringSuite::Make(const std::string& text)
{
    try {
        auto* z = new ASZStringRecord;
        z->text = text;
        return z;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Decodes one sequence per turn: the lead byte gives the first bits and the number of continuation
// bytes, each of which adds six more. On failure out keeps the units decoded so far, so callers
// must ignore it.
bool ZStringSuite::DecodeUTF8(const std::string& text, std::u16string& out)
{
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        uint32_t cp;
        size_t extra;
        if (lead < 0x80) {
            cp = lead;
            extra = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            cp = lead & 0x1F;
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            cp = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // i < size holds here, so the subtraction cannot wrap, and a sequence cut off by the end
        // of the text is refused before its bytes are read.
        if (size - i - 1 < extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Indexed by the number of continuation bytes: E0 80 80 decodes to 0, below the 0x800 that
        // three bytes must reach, and is refused as overlong.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its lower ten, 0x200,
        // give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return true;
}

const ASZStringSuite& ZStringSuite::Procs()
{
    // Filled by position, so the order must match the suite's declaration; UnimplementedEdit
    // serves three slots.
    static const ASZStringSuite procs = {
        MakeFromUnicode,   MakeFromCString,      MakeFromPascalString, RomanizeInteger,
        RomanizeFixed,     RomanizeDouble,       GetEmpty,             Copy,
        Replace,           UnimplementedEdit,    UnimplementedEdit,    UnimplementedEdit,
        AddRef,            Release,              IsAllWhiteSpace,      IsEmpty,
        WillReplace,       LengthAsUnicodeCString, AsUnicodeCString,   LengthAsCString,
        AsCString,         LengthAsPascalString, AsPascalString,
    };
    return procs;
}
