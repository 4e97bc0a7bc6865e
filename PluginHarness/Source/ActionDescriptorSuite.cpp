/*
 * Gives plug-ins a table of plain functions that create descriptors, store and read typed values
 * by key, convert them to and from bytes, and free them. Setters that store go through Put and
 * typed getters through Get, where Guarded turns exceptions into error codes. A setter and its
 * getter use the same type code and variant alternative, so a value is found only under the type
 * it was stored with. Objects, references and bytes are copied on the way in; on the way out an
 * object is a new copy for the caller, while a reference is a pointer still owned by the
 * descriptor.
 */
#include "ActionDescriptorSuite.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ActionDescriptor.h"
#include "DescriptorCodec.h"
#include "HostHandles.h"
#include "ZStringSuite.h"
#include "ZarvelErrors.h"

namespace {

// Runs a procedure body; memory shortage becomes "MEM " and no exception
// reaches the plug-in.
template <class Body>
SPErr Guarded(Body body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    } catch (...) {
        // Anything other than a memory shortage is logged and reported as a plain failure; as the
        // function is noexcept, an exception that escaped would end the program.
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        return kActionFailed;
    }
}

// The value is already built when this is entered, so Guarded covers only the storing. Setters
// whose value needs memory therefore wrap their whole call in a Guarded of their own.
SPErr Put(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID type, DescriptorValue value)
{
    if (!d)
        return kActionFailed;
    return Guarded([&] {
        d->Put(key, type, std::move(value));
        return kSPNoError;
    });
}

// Finds the item of that key and type and hands its value to read.
template <class T, class Read>
SPErr Get(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID type, Read read)
{
    if (!d)
        return kActionFailed;
    // A key that is present under another type fails just as a missing one does; nothing is
    // converted.
    const DescriptorItem* item = d->Find(key, type);
    if (!item)
        return kActionFailed;
    // T must be the alternative that belongs to type. If an item's type and value disagree,
    // std::get throws and Guarded reports kActionFailed.
    return Guarded([&] { return read(std::get<T>(item->value)); });
}

// A getter whose value is copied out as it is stored.
template <class T, class Out>
SPErr GetInto(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID type, Out* out)
{
    // Past this check, out is written only when the item is found, so on failure the caller's
    // variable keeps its old value.
    if (!out)
        return kActionFailed;
    return Get<T>(d, key, type, [out](const T& v) {
        *out = static_cast<Out>(v);
        return kSPNoError;
    });
}

// The shared answer of the list, key array and integer array procedures: they fail without
// touching their arguments.
SPErr UnimplementedDescriptorProc()
{
    return kActionFailed;
}

// The caller owns the new, empty descriptor and gives it back through Free.
SPErr Make(PIActionDescriptor* d)
{
    if (!d)
        return kActionFailed;
    *d = new (std::nothrow) ActionDescriptorRecord;
    return *d ? kSPNoError : kSPOutOfMemoryError;
}

SPErr Free(PIActionDescriptor d)
{
    // Deleting null does nothing, so freeing a null descriptor succeeds. The items go too, and
    // with them any pointer that GetReference handed out.
    delete d;
    return kSPNoError;
}

SPErr GetType(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID* type)
{
    if (!d || !type)
        return kActionFailed;
    const DescriptorItem* item = d->Find(key);
    if (!item)
        return kActionFailed;
    *type = item->type;
    return kSPNoError;
}

SPErr GetKey(PIActionDescriptor d, uint32_t index, DescriptorKeyID* key)
{
    if (!d || !key)
        return kBadParameter16;
    // An index at or past the count leaves *key as it was and still returns kSPNoError, so callers
    // should bound the index with GetCount. The index follows the order of first puts and shifts
    // after an Erase.
    if (index < d->items.size())
        *key = d->items[index].key;
    return kSPNoError;
}

// A missing key is a normal answer here, not an error, and an item of any type counts.
SPErr HasKey(PIActionDescriptor d, DescriptorKeyID key, Boolean* hasKey)
{
    if (!d || !hasKey)
        return kBadParameter16;
    *hasKey = d->Find(key) != nullptr;
    return kSPNoError;
}

SPErr GetCount(PIActionDescriptor d, uint32_t* count)
{
    if (!d || !count)
        return kActionFailed;
    *count = static_cast<uint32_t>(d->items.size());
    return kSPNoError;
}

// Comparing the pointers first makes two nulls equal and a descriptor equal to itself without a
// walk through its items; one null against a descriptor is unequal.
SPErr IsEqual(PIActionDescriptor a, PIActionDescriptor b, Boolean* equal)
{
    if (!equal)
        return kActionFailed;
    *equal = a == b || (a && b && a->IsEqual(*b));
    return kSPNoError;
}

SPErr Erase(PIActionDescriptor d, DescriptorKeyID key)
{
    // Erasing a key that is not there is a failure, as is a null descriptor.
    return d && d->Erase(key) ? kSPNoError : kActionFailed;
}

SPErr Clear(PIActionDescriptor d)
{
    if (!d)
        return kActionFailed;
    // The descriptor itself stays usable and still has to be freed.
    d->items.clear();
    return kSPNoError;
}

SPErr PutInteger(PIActionDescriptor d, DescriptorKeyID key, int32_t value)
{
    // The int32_t picks the variant alternative that GetInteger reads for typeInteger; the two
    // must change together.
    return Put(d, key, typeInteger, value);
}

SPErr PutFloat(PIActionDescriptor d, DescriptorKeyID key, double value)
{
    return Put(d, key, typeFloat, value);
}

SPErr PutUnitFloat(PIActionDescriptor d, DescriptorKeyID key, DescriptorUnitID unit, double value)
{
    return Put(d, key, typeUnitFloat, DescriptorUnitFloat{unit, value});
}

SPErr PutString(PIActionDescriptor d, DescriptorKeyID key, const char* text)
{
    // Checked first because a std::string must not be built from a null pointer.
    if (!text)
        return kActionFailed;
    // Building the string may run out of memory before Put's own Guarded is entered, hence the
    // outer one.
    return Guarded([&] { return Put(d, key, typeChar, std::string(text)); });
}

SPErr PutBoolean(PIActionDescriptor d, DescriptorKeyID key, Boolean value)
{
    // The comparison yields a real bool, which selects the bool alternative and stores any
    // non-zero Boolean as true.
    return Put(d, key, typeBoolean, value != 0);
}

SPErr PutList(PIActionDescriptor, DescriptorKeyID, PIActionList)
{
    return UnimplementedDescriptorProc();
}

// Stores a deep copy, so the caller still owns value and later changes to it do not reach d. The
// copy is made before anything is stored, so putting a descriptor into itself stores it as it was
// before the call.
SPErr PutObjectOfType(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID type, DescriptorClassID classID,
                      PIActionDescriptor value)
{
    if (!d || !value)
        return kActionFailed;
    return Guarded([&] {
        return Put(d, key, type, DescriptorObject{classID, std::make_unique<ActionDescriptorRecord>(*value)});
    });
}

SPErr PutObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID classID, PIActionDescriptor value)
{
    return PutObjectOfType(d, key, typeObject, classID, value);
}

SPErr PutGlobalObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID classID, PIActionDescriptor value)
{
    return PutObjectOfType(d, key, typeGlobalObject, classID, value);
}

SPErr PutEnumerated(PIActionDescriptor d, DescriptorKeyID key, DescriptorEnumTypeID type, DescriptorEnumID value)
{
    return Put(d, key, typeEnumerated, DescriptorEnumerated{type, value});
}

SPErr PutReference(PIActionDescriptor d, DescriptorKeyID key, PIActionReference value)
{
    if (!value)
        return kActionFailed;
    // The item gets its own copy of the record, and the caller keeps the one it passed.
    return Guarded([&] { return Put(d, key, typeReference, std::make_unique<ActionReferenceRecord>(*value)); });
}

SPErr PutClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID value)
{
    // A class and a global class hold the same kind of value under different codes, so GetClass
    // does not find what PutGlobalClass stored.
    return Put(d, key, typeType, DescriptorClass{value});
}

SPErr PutGlobalClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID value)
{
    return Put(d, key, typeGlobalClass, DescriptorClass{value});
}

// The alias's bytes are copied; the caller keeps its handle.
SPErr PutAlias(PIActionDescriptor d, DescriptorKeyID key, Handle value)
{
    if (!value)
        return kActionFailed;
    return Guarded([&] {
        const auto* bytes = static_cast<const uint8_t*>(HostHandles::Lock(value, false));
        std::vector<uint8_t> copy(bytes, bytes + HostHandles::GetSize(value));
        HostHandles::Unlock(value);
        // Raw data uses the same vector alternative; the type code is what keeps GetData from
        // finding an alias.
        return Put(d, key, typeAlias, std::move(copy));
    });
}

SPErr GetInteger(PIActionDescriptor d, DescriptorKeyID key, int32_t* value)
{
    // A float or 64-bit item under this key is not narrowed to fit: the call fails.
    return GetInto<int32_t>(d, key, typeInteger, value);
}

SPErr GetFloat(PIActionDescriptor d, DescriptorKeyID key, double* value)
{
    return GetInto<double>(d, key, typeFloat, value);
}

SPErr GetUnitFloat(PIActionDescriptor d, DescriptorKeyID key, DescriptorUnitID* unit, double* value)
{
    // Both outputs are required, and the value comes back in the unit it was stored with,
    // unconverted.
    if (!unit || !value)
        return kActionFailed;
    return Get<DescriptorUnitFloat>(d, key, typeUnitFloat, [&](const DescriptorUnitFloat& v) {
        *unit = v.unit;
        *value = v.value;
        return kSPNoError;
    });
}

// The length leaves out the terminator: for "abc" it is 3, and GetString needs a maxLength of 4 to
// return the text whole.
SPErr GetStringLength(PIActionDescriptor d, DescriptorKeyID key, uint32_t* length)
{
    if (!length)
        return kActionFailed;
    return Get<std::string>(d, key, typeChar, [&](const std::string& v) {
        *length = static_cast<uint32_t>(v.size());
        return kSPNoError;
    });
}

// At most maxLength bytes, the last of them the terminator: a text that
// does not fit is cut.
SPErr GetString(PIActionDescriptor d, DescriptorKeyID key, char* text, uint32_t maxLength)
{
    if (!text || maxLength == 0)
        return kActionFailed;
    // Emptied before the lookup, so a missing key or another type leaves an empty string in the
    // buffer.
    text[0] = '\0';
    return Get<std::string>(d, key, typeChar, [&](const std::string& v) {
        // For "Layer" and a maxLength of 4, n is the smaller of 5 and 3, so the caller gets "Lay"
        // and the terminator. The cut counts bytes, not characters.
        const size_t n = std::min<size_t>(v.size(), maxLength - 1);
        std::memcpy(text, v.data(), n);
        text[n] = '\0';
        return kSPNoError;
    });
}

SPErr GetBoolean(PIActionDescriptor d, DescriptorKeyID key, Boolean* value)
{
    return GetInto<bool>(d, key, typeBoolean, value);
}

SPErr GetList(PIActionDescriptor, DescriptorKeyID, PIActionList*)
{
    return UnimplementedDescriptorProc();
}

// The caller receives a separate descriptor to release with Free, and edits to it do not change
// the stored one. A caller that does not need the class may pass null for classID.
SPErr GetObjectOfType(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID type, DescriptorClassID* classID,
                      PIActionDescriptor* value)
{
    if (!value)
        return kActionFailed;
    // An item without a descriptor is handed out as a new empty one, so success always comes with
    // something to free.
    return Get<DescriptorObject>(d, key, type, [&](const DescriptorObject& v) {
        *value = v.descriptor ? new ActionDescriptorRecord(*v.descriptor) : new ActionDescriptorRecord;
        if (classID)
            *classID = v.classID;
        return kSPNoError;
    });
}

SPErr GetObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* classID, PIActionDescriptor* value)
{
    return GetObjectOfType(d, key, typeObject, classID, value);
}

SPErr GetGlobalObject(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* classID,
                      PIActionDescriptor* value)
{
    return GetObjectOfType(d, key, typeGlobalObject, classID, value);
}

SPErr GetEnumerated(PIActionDescriptor d, DescriptorKeyID key, DescriptorEnumTypeID* type, DescriptorEnumID* value)
{
    if (!type || !value)
        return kActionFailed;
    return Get<DescriptorEnumerated>(d, key, typeEnumerated, [&](const DescriptorEnumerated& v) {
        *type = v.type;
        *value = v.value;
        return kSPNoError;
    });
}

// Unlike GetObject this makes no copy: the descriptor still owns the record, so the caller must
// not free it, nor use it after the item is replaced or erased or the descriptor freed. An item
// that holds no record sets *value to null and fails.
SPErr GetReference(PIActionDescriptor d, DescriptorKeyID key, PIActionReference* value)
{
    if (!value)
        return kActionFailed;
    return Get<DescriptorReference>(d, key, typeReference, [&](const DescriptorReference& v) {
        *value = v.get();
        return v ? kSPNoError : kActionFailed;
    });
}

// Shared by the two class getters, which differ only in the type code they look for.
SPErr GetClassOfType(PIActionDescriptor d, DescriptorKeyID key, DescriptorTypeID type, DescriptorClassID* value)
{
    if (!value)
        return kActionFailed;
    return Get<DescriptorClass>(d, key, type, [&](const DescriptorClass& v) {
        *value = v.classID;
        return kSPNoError;
    });
}

SPErr GetClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* value)
{
    return GetClassOfType(d, key, typeType, value);
}

SPErr GetGlobalClass(PIActionDescriptor d, DescriptorKeyID key, DescriptorClassID* value)
{
    return GetClassOfType(d, key, typeGlobalClass, value);
}

// A new handle of the alias's bytes, which the caller disposes.
SPErr GetAlias(PIActionDescriptor d, DescriptorKeyID key, Handle* value)
{
    if (!value)
        return kActionFailed;
    return Get<std::vector<uint8_t>>(d, key, typeAlias, [&](const std::vector<uint8_t>& v) {
        *value = HostHandles::NewWithBytes(v.data(), v.size());
        return *value ? kSPNoError : kSPOutOfMemoryError;
    });
}

// This and the two integer array procedures below still fill their places in the table, so a
// plug-in that calls them gets an error code.
SPErr HasKeys(PIActionDescriptor, DescriptorKeyIDArray, Boolean*)
{
    return UnimplementedDescriptorProc();
}

SPErr PutIntegers(PIActionDescriptor, DescriptorKeyID, uint32_t, const int32_t*)
{
    return UnimplementedDescriptorProc();
}

SPErr GetIntegers(PIActionDescriptor, DescriptorKeyID, uint32_t, int32_t*)
{
    return UnimplementedDescriptorProc();
}

// The handle holds the descriptor's bytes; the caller disposes it.
SPErr AsHandle(PIActionDescriptor d, PIDescriptorHandle* value)
{
    if (!d || !value)
        return kActionFailed;
    return Guarded([&] {
        const std::vector<uint8_t> bytes = DescriptorCodec::Serialise(*d);
        // No bytes at all means the descriptor could not be serialised; it is logged and refused
        // instead of being handed out as an empty handle.
        if (bytes.empty()) {
            ZARVEL_LOG_EVENT(kZarvelErrPARM);
            return kSPBadParameterError;
        }
        *value = HostHandles::NewWithBytes(bytes.data(), bytes.size());
        return *value ? kSPNoError : kSPOutOfMemoryError;
    });
}

// Bytes that do not parse are refused whole and logged.
SPErr HandleToDescriptor(PIDescriptorHandle value, PIActionDescriptor* d)
{
    if (!value || !d)
        return kActionFailed;
    return Guarded([&] {
        // Holds the result until release() passes it to the caller, who then frees it with Free.
        // On a failed parse *d is left untouched.
        std::unique_ptr<ActionDescriptorRecord> parsed;
        const auto* bytes = static_cast<const uint8_t*>(HostHandles::Lock(value, false));
        const SPErr err = DescriptorCodec::Parse(bytes, static_cast<size_t>(HostHandles::GetSize(value)), parsed);
        // Unlocked before err is looked at, so a refused parse lets go of the handle as well.
        HostHandles::Unlock(value);
        if (err != kSPNoError) {
            ZARVEL_LOG_EVENT(err);
            return err;
        }
        *d = parsed.release();
        return kSPNoError;
    });
}

// Stored as the ZString's text; the caller keeps its ZString.
SPErr PutZString(PIActionDescriptor d, DescriptorKeyID key, ASZString zstring)
{
    if (!zstring)
        return kActionFailed;
    // Stored under typeChar like PutString's text, so GetString and GetStringLength read it too.
    return Guarded([&] { return Put(d, key, typeChar, zstring->text); });
}

SPErr GetZString(PIActionDescriptor d, DescriptorKeyID key, ASZString* zstring)
{
    if (!zstring)
        return kActionFailed;
    // Works for text from either string setter, and makes a new ZString on every successful call.
    return Get<std::string>(d, key, typeChar, [&](const std::string& v) {
        *zstring = ZStringSuite::Make(v);
        return *zstring ? kSPNoError : kSPOutOfMemoryError;
    });
}

SPErr PutData(PIActionDescriptor d, DescriptorKeyID key, int32_t length, void* value)
{
    // The length is signed, so negative values are refused along with zero; empty data cannot be
    // stored this way.
    if (!value || length <= 0)
        return kActionFailed;
    return Guarded([&] {
        const auto* p = static_cast<const uint8_t*>(value);
        return Put(d, key, typeRawData, std::vector<uint8_t>(p, p + length));
    });
}

// Gives the size a caller must provide before calling GetData.
SPErr GetDataLength(PIActionDescriptor d, DescriptorKeyID key, int32_t* length)
{
    if (!length)
        return kActionFailed;
    return Get<std::vector<uint8_t>>(d, key, typeRawData, [&](const std::vector<uint8_t>& v) {
        *length = static_cast<int32_t>(v.size());
        return kSPNoError;
    });
}

// There is no size argument: the whole value is written, so the buffer must hold at least what
// GetDataLength reports.
SPErr GetData(PIActionDescriptor d, DescriptorKeyID key, void* value)
{
    if (!value)
        return kActionFailed;
    return Get<std::vector<uint8_t>>(d, key, typeRawData, [&](const std::vector<uint8_t>& v) {
        std::copy(v.begin(), v.end(), static_cast<uint8_t*>(value));
        return kSPNoError;
    });
}

SPErr PutInteger64(PIActionDescriptor d, DescriptorKeyID key, int64_t value)
{
    // Kept under its own type code, so GetInteger fails on this item even when the number would
    // fit in 32 bits.
    return Put(d, key, typeLargeInteger, value);
}

SPErr GetInteger64(PIActionDescriptor d, DescriptorKeyID key, int64_t* value)
{
    return GetInto<int64_t>(d, key, typeLargeInteger, value);
}

}  // namespace

const PSActionDescriptorProcs& ActionDescriptorSuite::Procs()
{
    // Filled by position: each function must stand where the struct declares its field. Two
    // functions with the same signature, such as PutObject and PutGlobalObject, could be swapped
    // without a compile error.
    static const PSActionDescriptorProcs procs = {
        Make,           Free,           GetType,        GetKey,          HasKey,          GetCount,
        IsEqual,        Erase,          Clear,          PutInteger,      PutFloat,        PutUnitFloat,
        PutString,      PutBoolean,     PutList,        PutObject,       PutGlobalObject, PutEnumerated,
        PutReference,   PutClass,       PutGlobalClass, PutAlias,        GetInteger,      GetFloat,
        GetUnitFloat,   GetStringLength, GetString,     GetBoolean,      GetList,         GetObject,
        GetGlobalObject, GetEnumerated, GetReference,   GetClass,        GetGlobalClass,  GetAlias,
        HasKeys,        PutIntegers,    GetIntegers,    AsHandle,        HandleToDescriptor, PutZString,
        GetZString,     PutData,        GetDataLength,  GetData,         PutInteger64,    GetInteger64,
    };
    return procs;
}
