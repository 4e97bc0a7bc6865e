/*
 * Reads the name of the application's working colour profile and converts the active document to a
 * profile or assigns one to it. Reading goes through GetPropertyOf into a result descriptor and
 * then into the object nested in it, while the two changing functions fill a descriptor that
 * starts with the active document and play it silently.
 */
#include "HostProfileActions.h"

#include "HostActionFrame.h"
#include "HostActionSupport.h"

namespace {

void PutActiveDocument(PIActionDescriptor descriptor)
{
    AutoRef document;
    PutTargetDocument(document);
    ThrowIfError(CallHost(Desc().PutReference, descriptor, "null"_4cc, document.get()));
}

}  // namespace

int GetWorkingProfile(std::string& name, int mode)
{
    const char* workingSpace = mode == 3 ? "workingRGB" : mode == 4 ? "workingCMYK" : mode == 1 ? "workingGray" : nullptr;
    // Modes other than 1, 3 and 4 end here, before any host call, and leave name untouched.
    if (!workingSpace)
        return kHostActionFailed;
    return RunHostAction([&] {
        const DescriptorKeyID colorSettings = StringID("colorSettings");
        const DescriptorKeyID workingKey = StringID(workingSpace);
        AutoDesc result(AutoDesc::Start::Empty);
        GetPropertyOf(result, colorSettings, PutApplication);
        AutoDesc settings(AutoDesc::Start::Empty);
        DescriptorClassID classID = 0;
        // The result holds the settings one level down, under the same key that was asked for. For
        // mode 3 the path is result, "colorSettings", "workingRGB".
        ThrowIfError(CallHost(Desc().GetObject, result.get(), colorSettings, &classID, settings.Receive()));
        ThrowIfError(GetUTF8String(settings, workingKey, name));
    });
}

int ConvertToICCProfile(const char* profileName)
{
    return RunHostAction([&] {
        // Checked inside the action body so that RunHostAction turns the refusal into a return
        // code. A null name has no meaning for a conversion, unlike in AssignICCProfile.
        if (!profileName)
            throw HostActionRefused{};
        AutoDesc descriptor;
        PutActiveDocument(descriptor);
        ThrowIfError(CallHost(Desc().PutString, descriptor.get(), "T   "_4cc, profileName));
        // Fixed conversion settings: colorimetric intent, black point compensation and dithering.
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "Inte"_4cc, "Inte"_4cc, "Clrm"_4cc));
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "MpBl"_4cc, Boolean{true}));
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "Dthr"_4cc, Boolean{true}));
        PlaySilent(StringID("convertToProfile"), descriptor);
    });
}

int AssignICCProfile(const char* profileName)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutActiveDocument(descriptor);
        // Null is a valid argument here: "manage" false leaves the document without colour
        // management.
        if (profileName)
            ThrowIfError(CallHost(Desc().PutString, descriptor.get(), StringID("profile"), profileName));
        else
            ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), StringID("manage"), Boolean{false}));
        PlaySilent(StringID("assignProfile"), descriptor);
    });
}
