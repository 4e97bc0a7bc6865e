/*
 * Opens, creates, saves, resizes, duplicates and closes host documents by playing silent actions,
 * mostly on whichever document is active. Because of that, the order of SetCurrentDocumentID calls
 * decides what a later step touches. Resizing and duplicating carry the selection along in a
 * temporary channel: it is copied there first and loaded back afterwards, and then the channel is
 * deleted. The multi-step functions hand the caller the code of the first step that failed.
 */
#include "HostDocumentActions.h"

#include <string>

#include "HostActionFrame.h"
#include "HostActionSupport.h"
#include "HostDocumentQueries.h"

namespace {

// The answer to copying a selection when there is none.
constexpr int kNoSelection = -25920;

// The channel is found by name alone, so the document that holds it must be the active one when
// the action is played.
void PutTempChannel(PIActionDescriptor descriptor, DescriptorKeyID key)
{
    AutoRef channel;
    ThrowIfError(CallHost(Ref().PutName, channel.get(), "Chnl"_4cc, kTempChannelName));
    ThrowIfError(CallHost(Desc().PutReference, descriptor, key, channel.get()));
}

void PutSelection(PIActionDescriptor descriptor)
{
    AutoRef selection;
    PutSelectionElement(selection);
    ThrowIfError(CallHost(Desc().PutReference, descriptor, "null"_4cc, selection.get()));
}

// Copies the active document's selection into the temporary channel of
// the document with that identifier, or of the active one for -1. made
// tells whether there was a selection to copy.
int CopySelectionToTempChannel(int document, bool& made)
{
    made = false;
    const int result = RunHostAction([&] {
        AutoDesc descriptor;
        PutSelection(descriptor);
        if (document >= 0) {
            AutoRef target;
            ThrowIfError(CallHost(Ref().PutIdentifier, target.get(), "Dcmn"_4cc, static_cast<uint32_t>(document)));
            ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "T   "_4cc, target.get()));
        }
        ThrowIfError(CallHost(Desc().PutString, descriptor.get(), "Nm  "_4cc, kTempChannelName));
        PlaySilent("Dplc"_4cc, descriptor);
    });
    made = result == 0;
    // Having no selection is a normal outcome: -25920 becomes 0 with made false, so callers go on
    // and must not try to restore. Any other failure is returned as it is, also with made false.
    return result == kNoSelection ? 0 : result;
}

// Loads the selection from the temporary channel and deletes the channel;
// the channel is deleted even when the load fails. The first failure.
int RestoreSelectionFromTempChannel()
{
    const int restored = RunHostAction([&] {
        AutoDesc descriptor;
        PutSelection(descriptor);
        PutTempChannel(descriptor, "T   "_4cc);
        PlaySilent("setd"_4cc, descriptor);
    });
    const int deleted = RunHostAction([&] {
        AutoDesc descriptor;
        PutTempChannel(descriptor, "null"_4cc);
        PlaySilent("Dlt "_4cc, descriptor);
    });
    return restored ? restored : deleted;
}

int DuplicateActiveDocument()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef document;
        PutTargetDocument(document);
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, document.get()));
        PlaySilent("Dplc"_4cc, descriptor);
    });
}

// Closes a copy that could not be finished and makes the source active.
void CloseUnfinishedCopy(int copy, bool copyActive, int source)
{
    // If the copy cannot be made active, the active document may still be the source, and
    // CloseDocument would close that one without saving, so the copy is left open. While
    // copyActive is true, copy is not read and may still be -1.
    if (!copyActive && SetCurrentDocumentID(copy) != 0)
        return;
    static_cast<void>(CloseDocument());
    static_cast<void>(SetCurrentDocumentID(source));
}

void PutSaveOptions(PIActionDescriptor options, unsigned format, unsigned option)
{
    switch (format) {
    case kSaveFormatLayered:
        ThrowIfError(CallHost(Desc().PutBoolean, options, StringID("maximizeCompatibility"), Boolean{true}));
        break;
    case kSaveFormatTIFF:
        ThrowIfError(CallHost(Desc().PutEnumerated, options, "BytO"_4cc, "Pltf"_4cc, "Mcnt"_4cc));
        // Only bit 0 of option counts for TIFF: 1 turns the compression on, 2 leaves it off.
        ThrowIfError(CallHost(Desc().PutBoolean, options, "LZWC"_4cc, Boolean(option & 1u)));
        break;
    case kSaveFormatJPEG:
        // This plays a conversion on the active document itself, so it comes before the save is
        // played, and the document is at 8 bits afterwards.
        ThrowIfError(SetImageDepth(8));
        ThrowIfError(CallHost(Desc().PutInteger, options, "EQlt"_4cc, static_cast<int32_t>(option)));
        ThrowIfError(CallHost(Desc().PutEnumerated, options, "MttC"_4cc, "MttC"_4cc, "None"_4cc));
        break;
    default: break;
    }
}

}  // namespace

int SetImageDepth(int depth)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CallHost(Desc().PutInteger, descriptor.get(), "Dpth"_4cc, int32_t{depth}));
        PlaySilent("CnvM"_4cc, descriptor);
    });
}

// Closes the active document without saving: the answer 'N   ' goes with the action, so unsaved
// changes are lost. Make the right document active first.
int CloseDocument()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "Svng"_4cc, "YsN "_4cc, "N   "_4cc));
        PlaySilent("Cls "_4cc, descriptor);
    });
}

int NewDocument(int width, int height, int depth, unsigned mode, unsigned fill)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoDesc document;
        ThrowIfError(CallHost(Desc().PutClass, document.get(), "Md  "_4cc, DescriptorClassID{mode}));
        // At 72 pixels per inch one point is one pixel, so a width of 800 means 800 points and 800
        // pixels. Changing the 72.0 below on its own would change the pixel size.
        ThrowIfError(CallHost(Desc().PutUnitFloat, document.get(), "Wdth"_4cc, unitPoints, double(width)));
        ThrowIfError(CallHost(Desc().PutUnitFloat, document.get(), "Hght"_4cc, unitPoints, double(height)));
        ThrowIfError(CallHost(Desc().PutUnitFloat, document.get(), "Rslt"_4cc, unitResolution, 72.0));
        ThrowIfError(CallHost(Desc().PutEnumerated, document.get(), "Fl  "_4cc, "Fl  "_4cc, DescriptorEnumID{fill}));
        ThrowIfError(CallHost(Desc().PutInteger, document.get(), "Dpth"_4cc, int32_t{depth}));
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "Nw  "_4cc, "Dcmn"_4cc, document.get()));
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int SetCurrentDocumentID(int id)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef document;
        ThrowIfError(CallHost(Ref().PutIdentifier, document.get(), "Dcmn"_4cc, static_cast<uint32_t>(id)));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, document.get()));
        PlaySilent("slct"_4cc, descriptor);
    });
}

int OpenDocument(const char* path)
{
    int before = 0;
    if (const int result = GetDocumentCount(before))
        return result;
    AliasHandle alias;
    const int opened = RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CreateAliasFromPath(path, alias.get()));
        ThrowIfError(CallHost(Desc().PutAlias, descriptor.get(), "null"_4cc, static_cast<Handle>(alias)));
        PlaySilent("Opn "_4cc, descriptor);
    });
    if (opened)
        return opened;
    int after = 0;
    if (const int result = GetDocumentCount(after))
        return result;
    // An open that succeeds without adding a document counts as a failure. With 2 documents
    // before, 3 after gives 0 and 2 after gives kHostActionFailed.
    return after == before ? kHostActionFailed : 0;
}

int SaveDocument(const char* path, unsigned format, unsigned option, unsigned flags)
{
    AliasHandle alias;
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoDesc options;
        // kSaveFormatOwn sends no 'As  ' entry and so leaves the format to the host, except that a
        // BMP document gets its format named. If the format query fails, the save goes on as
        // kSaveFormatOwn.
        if (format == kSaveFormatOwn) {
            std::string name;
            if (GetDocumentFormat(name) == 0 && name == "BMP")
                format = kSaveFormatBMP;
        }
        PutSaveOptions(options, format, option);
        if (format != kSaveFormatOwn)
            ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "As  "_4cc, DescriptorClassID{format},
                                  options.get()));
        ThrowIfError(CreateAliasFromPath(path, alias.get()));
        ThrowIfError(CallHost(Desc().PutAlias, descriptor.get(), "In  "_4cc, static_cast<Handle>(alias)));
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "Cpy "_4cc, Boolean{true}));
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "LwCs"_4cc, Boolean{true}));
        // kSaveFlagsHostDefaults leaves both keys out. Otherwise bit 1 sets 'Lyrs' and bit 0 sets
        // 'EmbP': flags 2 writes true and then false, flags 3 writes true twice.
        if (flags != kSaveFlagsHostDefaults) {
            ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "Lyrs"_4cc, Boolean((flags >> 1) & 1u)));
            ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "EmbP"_4cc, Boolean(flags & 1u)));
        }
        PlaySilent("save"_4cc, descriptor);
    });
}

int ResizeDocument(int width, int height, double resolution)
{
    bool channelMade = false;
    // The selection is saved before the resize, and a failure here other than having no selection
    // returns before the size is changed.
    if (const int result = CopySelectionToTempChannel(-1, channelMade))
        return result;
    const int resized = RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CallHost(Desc().PutUnitFloat, descriptor.get(), "Wdth"_4cc, unitPixels, double(width)));
        ThrowIfError(CallHost(Desc().PutUnitFloat, descriptor.get(), "Hght"_4cc, unitPixels, double(height)));
        ThrowIfError(CallHost(Desc().PutUnitFloat, descriptor.get(), "Rslt"_4cc, unitResolution, resolution));
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), StringID("scaleStyles"), Boolean{true}));
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "Intr"_4cc, "Intp"_4cc, "Bcbc"_4cc));
        PlaySilent("ImgS"_4cc, descriptor);
    });
    // The temporary channel never stays in the user's document, whether
    // or not the resize went through.
    const int restored = channelMade ? RestoreSelectionFromTempChannel() : 0;
    return resized ? resized : restored;
}

int DuplicateDocument()
{
    int source = -1;
    if (const int result = GetCurrentDocumentID(source))
        return result;
    if (const int result = DuplicateActiveDocument())
        return result;

    // From here on the copy exists: a failure closes it again.
    int copy = -1;
    // Tells CloseUnfinishedCopy which document is active. It must follow each successful
    // SetCurrentDocumentID below, since a wrong true would make the cleanup close the source.
    bool copyActive = true;
    // The lambda captures by reference, so it sees copy and copyActive as they are at the time of
    // the failure.
    const auto fail = [&](int result) {
        CloseUnfinishedCopy(copy, copyActive, source);
        return result;
    };
    if (const int result = GetCurrentDocumentID(copy))
        return fail(result);
    // The source must be active again, because the selection to copy is taken from the active
    // document; the channel goes into the copy by its identifier.
    if (const int result = SetCurrentDocumentID(source))
        return fail(result);
    copyActive = false;
    bool channelMade = false;
    if (const int result = CopySelectionToTempChannel(copy, channelMade))
        return fail(result);
    // Loading and deleting the channel work on the active document, so the copy has to be active
    // for both.
    if (const int result = SetCurrentDocumentID(copy))
        return fail(result);
    copyActive = true;
    if (channelMade)
        if (const int result = RestoreSelectionFromTempChannel())
            return fail(result);
    return 0;
}
