/*
 * Plays host actions that change the selection and the channels, and reads channel properties
 * back. An action fills a descriptor, names its target by a reference under 'null' where it has
 * one, and is played silently inside RunHostAction, whose int result is 0 on success. Selecting
 * the image channels first asks for the document's image mode, because the composite channel to
 * name depends on it.
 */
#include "HostChannelActions.h"

#include <array>
#include <cstring>

#include "HostActionFrame.h"
#include "HostDocumentQueries.h"

namespace {

constexpr DescriptorClassID kChannel = "Chnl"_4cc;

// Plays 'setd' of the selection with an ordinal under 'T   '.
int SetSelection(DescriptorEnumID value)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef selection;
        PutSelectionElement(selection);
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, selection.get()));
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "T   "_4cc, "Ordn"_4cc, value));
        PlaySilent("setd"_4cc, descriptor);
    });
}

// Plays the event with 'null' = the channel reference that fill makes.
template <class Fill>
int PlayOnChannel(DescriptorEventID event, Fill fill)
{
    // fill runs inside the frame because its host calls report failure through ThrowIfError; a
    // failure there ends the action before anything is played.
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef channel;
        fill(channel.get());
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, channel.get()));
        PlaySilent(event, descriptor);
    });
}

// The composite channel of an image-mode mask, or 0 for none.
DescriptorEnumID CompositeChannel(unsigned mask)
{
    // The bit numbers are the imageMode values of kModeRows in HostDocumentQueries.cpp, so the two
    // must change together. RGB at 16 bits gives 1u << 11, which kRGB holds, and so the result is
    // 'RGB '. Bits 8 and 15, from the 'Dtn ' rows, are in no group and end in 0.
    constexpr unsigned kGray = (1u << 1) | (1u << 10) | (1u << 17);
    constexpr unsigned kRGB = (1u << 3) | (1u << 11) | (1u << 16);
    constexpr unsigned kCMYK = (1u << 4) | (1u << 13);
    constexpr unsigned kLab = (1u << 9) | (1u << 12);
    if (mask & kGray)
        return "Blck"_4cc;
    if (mask & kRGB)
        return "RGB "_4cc;
    if (mask & kCMYK)
        return "CMYK"_4cc;
    if (mask & kLab)
        return "Lab "_4cc;
    return 0;
}

}  // namespace

int PasteImage()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), "AntA"_4cc, "Annt"_4cc, "Anno"_4cc));
        PlaySilent("past"_4cc, descriptor);
    });
}

int SelectNone()
{
    return SetSelection("None"_4cc);
}

int SelectAll()
{
    return SetSelection("Al  "_4cc);
}

int SelectImageChannels()
{
    unsigned mask = 0;
    if (const int result = GetDocumentMode(mask))
        return result;
    const DescriptorEnumID composite = CompositeChannel(mask);
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef channel;
        // A mode without a composite here, such as 'Dtn ' or an empty mask, is selected by channel
        // index 0 instead.
        if (composite)
            ThrowIfError(CallHost(Ref().PutEnumerated, channel.get(), kChannel, kChannel, composite));
        else
            ThrowIfError(CallHost(Ref().PutIndex, channel.get(), kChannel, uint32_t{0}));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, channel.get()));
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "MkVs"_4cc, Boolean{true}));
        PlaySilent("slct"_4cc, descriptor);
    });
}

int NewChannel(const char* name)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoDesc channel;
        if (name)
            ThrowIfError(CallHost(Desc().PutString, channel.get(), "Nm  "_4cc, name));
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "Nw  "_4cc, kChannel, channel.get()));
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int DeleteChannel(int index)
{
    return PlayOnChannel("Dlt "_4cc, [&](PIActionReference channel) {
        ThrowIfError(CallHost(Ref().PutIndex, channel, kChannel, static_cast<uint32_t>(index)));
    });
}

int SelectChannel(const char* name)
{
    // The check comes before strcmp, which must not be given null.
    if (!name)
        return kHostActionFailed;
    return PlayOnChannel("slct"_4cc, [&](PIActionReference channel) {
        // Only the exact text "RGB" picks the composite by its enum; other text, "CMYK" included,
        // is looked up as a channel name.
        if (std::strcmp(name, "RGB") == 0)
            ThrowIfError(CallHost(Ref().PutEnumerated, channel, kChannel, kChannel, "RGB "_4cc));
        else
            ThrowIfError(CallHost(Ref().PutName, channel, kChannel, name));
    });
}

int SelectChannel(int index)
{
    return PlayOnChannel("slct"_4cc, [&](PIActionReference channel) {
        ThrowIfError(CallHost(Ref().PutIndex, channel, kChannel, static_cast<uint32_t>(index)));
    });
}

int GetTargetChannel(std::string& name)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        AutoRef reference;
        // The property goes into the reference before the channel that owns it, since a reference
        // runs from the innermost element outward.
        PutPropertyElement(reference, "ChnN"_4cc);
        ThrowIfError(CallHost(Ref().PutEnumerated, reference.get(), kChannel, "Ordn"_4cc, "Trgt"_4cc));
        GetInto(result, reference);
        std::array<char, 256> text{};
        ThrowIfError(CallHost(Desc().GetString, result.get(), "ChnN"_4cc, text.data(), uint32_t{text.size()}));
        // The array holds 256 chars, so the name ends after at most 255 bytes even if the host
        // filled it whole.
        text.back() = '\0';
        name = text.data();
    });
}

int GetChannelCount(int& count)
{
    count = 0;
    return GetIntegerProperty("NmbO"_4cc, PutTargetDocument, count);
}
