#include "ActionReferenceSuite.h"

#include <new>

namespace {

SPErr Make(PIActionReference* reference)
{
    if (!reference)
        return kActionFailed;
    *reference = new (std::nothrow) ActionReferenceRecord;
    return *reference ? kSPNoError : kSPOutOfMemoryError;
}

SPErr Free(PIActionReference reference)
{
    if (!reference)
        return kActionFailed;
    delete reference;
    return kSPNoError;
}

SPErr Unimplemented()
{
    return kActionFailed;
}

SPErr GetForm(PIActionReference, DescriptorFormID*)
{
    return Unimplemented();
}

SPErr GetDesiredClass(PIActionReference reference, DescriptorClassID* desiredClass)
{
    if (!reference || !desiredClass)
        return kActionFailed;
    *desiredClass = reference->desiredClass;
    return kSPNoError;
}

SPErr PutName(PIActionReference, DescriptorClassID, const char*)
{
    return Unimplemented();
}

SPErr PutClassAndValue(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value)
{
    if (!reference)
        return kActionFailed;
    reference->desiredClass = desiredClass;
    reference->value = value;
    return kSPNoError;
}

SPErr PutOffset(PIActionReference reference, DescriptorClassID desiredClass, int32_t value)
{
    return PutClassAndValue(reference, desiredClass, static_cast<uint32_t>(value));
}

SPErr PutEnumerated(PIActionReference reference, DescriptorClassID desiredClass, DescriptorEnumTypeID type,
                    DescriptorEnumID value)
{
    if (!reference)
        return kActionFailed;
    *reference = {desiredClass, type, value};
    return kSPNoError;
}

SPErr PutClass(PIActionReference reference, DescriptorClassID desiredClass)
{
    if (!reference)
        return kActionFailed;
    reference->desiredClass = desiredClass;
    return kSPNoError;
}

SPErr GetNameLength(PIActionReference, uint32_t*)
{
    return Unimplemented();
}

SPErr GetName(PIActionReference, char*, uint32_t)
{
    return Unimplemented();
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
    return Unimplemented();
}

}  // namespace

const PSActionReferenceProcs& ActionReferenceSuite::Procs()
{
    static const PSActionReferenceProcs procs = {
        Make,          Free,          GetForm,          GetDesiredClass,  PutName,
        PutClassAndValue, PutClassAndValue, PutOffset,  PutEnumerated,    PutClassAndValue,
        PutClass,      GetNameLength, GetName,          GetValue,         GetValue,
        GetOffset,     GetEnumerated, GetValue,         GetContainer,
    };
    return procs;
}
