/*
 * Builds action descriptors that add, select, delete and copy layer and vector masks, and reads
 * the mask and smart-object state of the target layer. PutUserMask and PutVectorMask write a
 * reference to a mask into a descriptor, with PutLayerElement adding the layer part, and
 * PlaySilent then hands the finished descriptor to the host. The work of each public function runs
 * inside RunHostAction, whose result is the function's return code. ThrowIfError leaves that body
 * at the first failing host call, so an event is not played with a half-filled descriptor.
 */
#include "HostMaskActions.h"

#include "HostActionFrame.h"

namespace {

enum class Layer { None, Target, Behind };

// Called after the channel or path element has been put: a reference runs from the innermost item
// out to its container, so the layer has to come last. Layer::None adds nothing, and the host then
// resolves the mask against its current target.
void PutLayerElement(PIActionReference reference, Layer layer)
{
    if (layer == Layer::None)
        return;
    const DescriptorEnumID which = layer == Layer::Target ? "Trgt"_4cc : "Bckw"_4cc;
    ThrowIfError(CallHost(Ref().PutEnumerated, reference, "Lyr "_4cc, "Ordn"_4cc, which));
}

// The user mask: channel 'Msk ', of a layer where one is named.
void PutUserMask(PIActionDescriptor descriptor, DescriptorKeyID key, Layer layer)
{
    AutoRef reference;
    ThrowIfError(CallHost(Ref().PutEnumerated, reference.get(), "Chnl"_4cc, "Chnl"_4cc, "Msk "_4cc));
    PutLayerElement(reference, layer);
    ThrowIfError(CallHost(Desc().PutReference, descriptor, key, reference.get()));
}

// The vector mask: path "vectorMask" of a layer.
void PutVectorMask(PIActionDescriptor descriptor, DescriptorKeyID key, Layer layer)
{
    AutoRef reference;
    ThrowIfError(CallHost(Ref().PutEnumerated, reference.get(), "Path"_4cc, "Path"_4cc, StringID("vectorMask")));
    PutLayerElement(reference, layer);
    ThrowIfError(CallHost(Desc().PutReference, descriptor, key, reference.get()));
}

}  // namespace

int AddLayerMask(bool revealAll)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutUserMask(descriptor, "At  "_4cc, Layer::None);
        // The event reads as: make a new channel, at the mask channel, using an enumerated fill.
        // With revealAll true that fill is 'RvlA', otherwise 'HdAl'.
        ThrowIfError(CallHost(Desc().PutClass, descriptor.get(), "Nw  "_4cc, "Chnl"_4cc));
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "Usng"_4cc, "UsrM"_4cc,
                              revealAll ? "RvlA"_4cc : "HdAl"_4cc));
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int SelectLayerMask()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutUserMask(descriptor, "null"_4cc, Layer::None);
        // False keeps the selection of the mask from also switching the channel's visibility.
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "MkVs"_4cc, Boolean{false}));
        PlaySilent("slct"_4cc, descriptor);
    });
}

int DeleteLayerMask()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutUserMask(descriptor, "null"_4cc, Layer::Target);
        PlaySilent("Dlt "_4cc, descriptor);
    });
}

int DeleteVectorMask()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutVectorMask(descriptor, "null"_4cc, Layer::Target);
        PlaySilent("Dlt "_4cc, descriptor);
    });
}

int CopyLayerMaskBelow()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CallHost(Desc().PutClass, descriptor.get(), "Nw  "_4cc, "Chnl"_4cc));
        // The direction is easy to misread: 'At  ' is the target layer, which receives the mask,
        // and 'Usng' is the layer behind it, which supplies the mask.
        PutUserMask(descriptor, "At  "_4cc, Layer::Target);
        PutUserMask(descriptor, "Usng"_4cc, Layer::Behind);
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "Dplc"_4cc, Boolean{true}));
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int CopyVectorMaskBelow()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef pathClass;
        // Unlike the user mask, the new item is given as a class reference to 'Path' under "null",
        // not as a class under 'Nw  '.
        ThrowIfError(CallHost(Ref().PutClass, pathClass.get(), "Path"_4cc));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, pathClass.get()));
        PutVectorMask(descriptor, "At  "_4cc, Layer::Target);
        PutVectorMask(descriptor, "Usng"_4cc, Layer::Behind);
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "Dplc"_4cc, Boolean{true}));
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int GetLayerMaskStatus(unsigned char& hasMask, unsigned char& enabled)
{
    hasMask = 0;
    enabled = 0;
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, "UsrM"_4cc, PutTargetLayer);
        Boolean value = 0;
        // A failed read is taken as the answer "no mask", not as an error, so both outputs keep
        // their preset 0. A mask that exists but is switched off gives hasMask 1 and enabled 0.
        if (CallHost(Desc().GetBoolean, result.get(), "UsrM"_4cc, &value) != kSPNoError)
            return;
        enabled = value ? 1 : 0;
        hasMask = 1;
    });
}

int IsSmartObject(bool& isSmartObject)
{
    return RunHostAction([&] {
        const DescriptorKeyID smartObject = StringID("smartObject");
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, smartObject, PutTargetLayer);
        uint32_t count = 0;
        ThrowIfError(CallHost(Desc().GetCount, result.get(), &count));
        bool found = false;
        // Walks the keys instead of reading the object directly, so that a layer without the key
        // yields false and not an error. The key alone does not count: its value must also be an
        // object.
        for (uint32_t index = 0; index < count; ++index) {
            DescriptorKeyID key = 0;
            DescriptorTypeID type = 0;
            ThrowIfError(CallHost(Desc().GetKey, result.get(), index, &key));
            ThrowIfError(CallHost(Desc().GetType, result.get(), key, &type));
            found = found || (key == smartObject && type == typeObject);
        }
        isSmartObject = found;
    });
}
