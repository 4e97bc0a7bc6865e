/*
 * Plays simple document events and blur filters, runs a script file, and reads names, the version
 * and the selection state from the host. Commands without parameters share PlayWithoutDescriptor,
 * and the blurs fill a descriptor and play it. The getters fetch a property or a whole object into
 * an initially empty descriptor and then pick the value out by key. All of it runs inside
 * RunHostAction, which supplies the return code.
 */
#include "HostQueryActions.h"

#include <algorithm>

#include "HostActionFrame.h"
#include "HostActionSupport.h"

namespace {

int PlayWithoutDescriptor(DescriptorEventID event)
{
    return RunHostAction([&] { PlaySilent(event, nullptr); });
}

// Clamps before the cast, since a negative number would wrap: -1 would become 4294967295, whereas
// here it becomes 0.
uint32_t NonNegative(int32_t value)
{
    return static_cast<uint32_t>(std::max(value, 0));
}

// The value carries its unit, so the host reads it as pixels whatever ruler units are in use.
void PutPixels(PIActionDescriptor descriptor, DescriptorKeyID key, float value)
{
    ThrowIfError(CallHost(Desc().PutUnitFloat, descriptor, key, unitPixels, static_cast<double>(value)));
}

}  // namespace

int SaveDocument()
{
    return PlayWithoutDescriptor("save"_4cc);
}

int CopyImage()
{
    return PlayWithoutDescriptor("copy"_4cc);
}

int FlattenImage()
{
    return PlayWithoutDescriptor("FltI"_4cc);
}

int MergeLayers()
{
    return PlayWithoutDescriptor("Mrg2"_4cc);
}

// No reference is given, so what gets deleted depends on what the host has targeted at that
// moment. The functions that delete masks name their target instead.
int PlayEventDelete()
{
    return PlayWithoutDescriptor("Dlt "_4cc);
}

int GetHostVersion(unsigned int& version)
{
    version = 0;
    return RunHostAction([&] {
        const DescriptorKeyID hostVersion = StringID("hostVersion");
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, hostVersion, PutApplication);
        AutoDesc object(AutoDesc::Start::Empty);
        DescriptorClassID classID = 0;
        // The version is an object nested under the requested key, and its three numbers are read
        // from that inner object, not from result.
        ThrowIfError(CallHost(Desc().GetObject, result.get(), hostVersion, &classID, object.Receive()));
        int32_t major = 0, minor = 0, fix = 0;
        ThrowIfError(CallHost(Desc().GetInteger, object.get(), "VrsM"_4cc, &major));
        ThrowIfError(CallHost(Desc().GetInteger, object.get(), "VrsN"_4cc, &minor));
        ThrowIfError(CallHost(Desc().GetInteger, object.get(), "VrsF"_4cc, &fix));
        version = ZarvelPackHostVersion(NonNegative(major), NonNegative(minor), NonNegative(fix));
    });
}

int GetHostName(std::string& name)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, "HstN"_4cc, PutApplication);
        ThrowIfError(GetUTF8String(result, "HstN"_4cc, name));
    });
}

int GetDocumentName(std::string& name)
{
    // GetUTF8String appends, so without this the caller's old text would stay in front of the
    // title.
    name.clear();
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, "Ttl "_4cc, PutTargetDocument);
        ThrowIfError(GetUTF8String(result, "Ttl "_4cc, name));
    });
}

int GetChannelName(int index, std::string& name)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        AutoRef reference;
        // The property goes in before the channel that owns it, because a reference is built from
        // the inside out.
        PutPropertyElement(reference, "ChnN"_4cc);
        ThrowIfError(CallHost(Ref().PutIndex, reference.get(), "Chnl"_4cc, static_cast<uint32_t>(index)));
        GetInto(result, reference);
        ThrowIfError(GetUTF8String(result, "ChnN"_4cc, name));
    });
}

int IsAnySelection(unsigned char& hasSelection)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        AutoRef reference;
        PutTargetDocument(reference);
        // Fetches the whole document descriptor, not one property, so that a missing selection
        // shows as an absent 'fsel' key and not as a failed request.
        GetInto(result, reference);
        Boolean has = 0;
        ThrowIfError(CallHost(Desc().HasKey, result.get(), "fsel"_4cc, &has));
        hasSelection = has ? 1 : 0;
    });
}

int DoGaussianBlur(float radius)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutPixels(descriptor, "Rds "_4cc, radius);
        PlaySilent("GsnB"_4cc, descriptor);
    });
}

int DoBoxBlur(float radius)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutPixels(descriptor, "Rds "_4cc, radius);
        PlaySilent(StringID("boxblur"), descriptor);
    });
}

int DoMotionBlur(int angle, float distance)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CallHost(Desc().PutInteger, descriptor.get(), "Angl"_4cc, int32_t{angle}));
        PutPixels(descriptor, "Dstn"_4cc, distance);
        PlaySilent("MtnB"_4cc, descriptor);
    });
}

int DoRadialBlur(int amount)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CallHost(Desc().PutInteger, descriptor.get(), "Amnt"_4cc, int32_t{amount}));
        // Method and quality are fixed to zoom and draft, so amount is the only setting a caller
        // controls.
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "BlrM"_4cc, "BlrM"_4cc, "Zm  "_4cc));
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "BlrQ"_4cc, "BlrQ"_4cc, "Drft"_4cc));
        PlaySilent("RdlB"_4cc, descriptor);
    });
}

int RunJavaScript(const char* path)
{
    // Declared outside the action body so that the handle outlives the descriptor that refers to
    // it and is disposed of only after the event has been played.
    AliasHandle alias;
    return RunHostAction([&] {
        AutoDesc descriptor;
        // The script's parent folder must exist, otherwise this fails and no event is played.
        ThrowIfError(CreateAliasFromPath(path, alias.get()));
        ThrowIfError(CallHost(Desc().PutAlias, descriptor.get(), "jsCt"_4cc, static_cast<Handle>(alias)));
        ThrowIfError(CallHost(Desc().PutString, descriptor.get(), "jsMs"_4cc, "true"));
        PlaySilent(StringID("AdobeScriptAutomation Scripts"), descriptor);
    });
}
