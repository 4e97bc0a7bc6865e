/*
 * Keeps action references for plug-ins and supplies the function table through which they reach
 * them. Make allocates a record, each put adds an element to its list and then updates the
 * record's own fields, and the getters answer from those fields, except GetForm, which reads the
 * list. The caller owns the record until it hands it to Free. Queries the host does not support
 * share one failing helper.
 */
#include "ActionReferenceSuite.h"

#include <new>
#include <string>

namespace {

SPErr Make(PIActionReference* reference)
{
    if (!reference)
        return kActionFailed;
    *reference = new (std::nothrow) ActionReferenceRecord;
    // The nothrow new yields null when memory runs out, so the failure leaves as an error code
    // instead of an exception crossing into the plug-in.
    return *reference ? kSPNoError : kSPOutOfMemoryError;
}

// Ends the life of a record from Make; the pointer must not be used or freed again. Null is
// refused, not ignored.
SPErr Free(PIActionReference reference)
{
    if (!reference)
        return kActionFailed;
    delete reference;
    return kSPNoError;
}

SPErr UnimplementedReferenceProc()
{
    return kActionFailed;
}

// Answers from the first element kept, so further puts do not change the form. A reference without
// any put fails here.
SPErr GetForm(PIActionReference reference, DescriptorFormID* form)
{
    if (!reference || !form || reference->elements.empty())
        return kActionFailed;
    *form = reference->elements.front().form;
    return kSPNoError;
}

// Keeps the put in the reference's element list; false when memory runs out.
bool Remember(PIActionReference reference, ActionReferenceElement element)
{
    try {
        reference->elements.push_back(std::move(element));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

SPErr GetDesiredClass(PIActionReference reference, DescriptorClassID* desiredClass)
{
    if (!reference || !desiredClass)
        return kActionFailed;
    *desiredClass = reference->desiredClass;
    return kSPNoError;
}

// Shared body of the index, identifier, property and offset puts; only the form stored in the
// element tells them apart.
SPErr PutClassAndValue(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value,
                       DescriptorFormID form)
{
    if (!reference || !Remember(reference, {desiredClass, form, 0, value, {}}))
        return kActionFailed;
    // The fields change only once the element is kept, so a put that fails leaves the earlier
    // class and value readable.
    reference->desiredClass = desiredClass;
    reference->value = value;
    return kSPNoError;
}

SPErr PutName(PIActionReference reference, DescriptorClassID desiredClass, const char* name)
{
    if (!reference || !name)
        return kActionFailed;
    // The string is built here, before Remember is entered, so its allocation failure escapes the
    // handler there and needs this one. Copying the text also frees the caller to reuse its
    // buffer.
    try {
        if (!Remember(reference, {desiredClass, formName, 0, 0, std::string(name)}))
            return kActionFailed;
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
    reference->desiredClass = desiredClass;
    // A name has no number, so a value left by an earlier put is cleared.
    reference->value = 0;
    return kSPNoError;
}

SPErr PutIndex(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value)
{
    return PutClassAndValue(reference, desiredClass, value, formIndex);
}

SPErr PutIdentifier(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value)
{
    return PutClassAndValue(reference, desiredClass, value, formIdentifier);
}

SPErr PutProperty(PIActionReference reference, DescriptorClassID desiredClass, DescriptorKeyID value)
{
    return PutClassAndValue(reference, desiredClass, value, formProperty);
}

SPErr PutOffset(PIActionReference reference, DescriptorClassID desiredClass, int32_t value)
{
    // Offsets travel through the unsigned value field: -1 is stored as 4294967295, and GetOffset
    // casts it back to -1.
    return PutClassAndValue(reference, desiredClass, static_cast<uint32_t>(value), formOffset);
}

// The one put that fills enumType, which GetEnumerated returns together with the value.
SPErr PutEnumerated(PIActionReference reference, DescriptorClassID desiredClass, DescriptorEnumTypeID type,
                    DescriptorEnumID value)
{
    if (!reference || !Remember(reference, {desiredClass, formEnumerated, type, value, {}}))
        return kActionFailed;
    reference->desiredClass = desiredClass;
    reference->enumType = type;
    reference->value = value;
    return kSPNoError;
}

SPErr PutClass(PIActionReference reference, DescriptorClassID desiredClass)
{
    if (!reference || !Remember(reference, {desiredClass, formClass, 0, 0, {}}))
        return kActionFailed;
    reference->desiredClass = desiredClass;
    return kSPNoError;
}

SPErr GetNameLength(PIActionReference, uint32_t*)
{
    return UnimplementedReferenceProc();
}

SPErr GetName(PIActionReference, char*, uint32_t)
{
    return UnimplementedReferenceProc();
}

SPErr GetValue(PIActionReference reference, uint32_t* value)
{
    if (!reference || !value)
        return kActionFailed;
    *value = reference->value;
    return kSPNoError;
}

SPErr GetOffset(PIActionReference reference, int32_t* value)
{
    if (!reference || !value)
        return kActionFailed;
    *value = static_cast<int32_t>(reference->value);
    return kSPNoError;
}

SPErr GetEnumerated(PIActionReference reference, DescriptorEnumTypeID* type, DescriptorEnumID* value)
{
    if (!reference || !type || !value)
        return kActionFailed;
    *type = reference->enumType;
    *value = reference->value;
    return kSPNoError;
}

SPErr GetContainer(PIActionReference, PIActionReference*)
{
    return UnimplementedReferenceProc();
}

}  // namespace

const PSActionReferenceProcs& ActionReferenceSuite::Procs()
{
    // Entries are matched to the interface's members by position, not by name. PutIndex and
    // PutIdentifier have the same signature, so swapping them would still compile. GetValue fills
    // three slots because those queries all read the same field.
    static const PSActionReferenceProcs procs = {
        Make,          Free,          GetForm,          GetDesiredClass,  PutName,
        PutIndex,      PutIdentifier, PutOffset,        PutEnumerated,    PutProperty,
        PutClass,      GetNameLength, GetName,          GetValue,         GetValue,
        GetOffset,     GetEnumerated, GetValue,         GetContainer,
    };
    return procs;
}
