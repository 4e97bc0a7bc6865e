// The emulated host of several documents: its own document events, the
// queries on them and the routing of plug-in events to the active one.
#include "HostDocumentSet.h"

#include <algorithm>
#include <new>

#include "ActionControlSuite.h"
#include "ActionDescriptorSuite.h"
#include "ActionReferenceSuite.h"
#include "HostDocumentPixels.h"
#include "HostHandles.h"
#include "ImageIO/ImageFile.h"
#include "PSEmulator.h"
#include "PSEntryPoint.h"
#include "ZarvelErrors.h"

namespace {

const PSActionDescriptorProcs& D()
{
    return ActionDescriptorSuite::Procs();
}

// Event, key, class and enum codes of four characters; trailing blanks are part of a code.
constexpr DescriptorEventID eventOpen = ZarvelFourCC("Opn ");
constexpr DescriptorEventID eventSave = ZarvelFourCC("save");
constexpr DescriptorEventID eventClose = ZarvelFourCC("Cls ");
constexpr DescriptorEventID eventConvertMode = ZarvelFourCC("CnvM");
constexpr DescriptorEventID eventSet = ZarvelFourCC("setd");
constexpr DescriptorEventID eventCopy = ZarvelFourCC("copy");
constexpr DescriptorEventID eventPaste = ZarvelFourCC("past");
constexpr DescriptorEventID eventMove = ZarvelFourCC("move");
constexpr DescriptorEventID eventDuplicate = ZarvelFourCC("Dplc");
constexpr DescriptorKeyID keyIn = ZarvelFourCC("In  ");
constexpr DescriptorKeyID keyAs = ZarvelFourCC("As  ");
constexpr DescriptorKeyID keyName = ZarvelFourCC("Nm  ");
constexpr DescriptorKeyID keyDepth = ZarvelFourCC("Dpth");
constexpr DescriptorKeyID keyEmbedProfile = ZarvelFourCC("EmbP");
constexpr DescriptorKeyID keyLZW = ZarvelFourCC("LZWC");
constexpr DescriptorKeyID keyQuality = ZarvelFourCC("EQlt");
constexpr DescriptorClassID classOffset = ZarvelFourCC("Ofst");
constexpr DescriptorEnumID enumAll = ZarvelFourCC("Al  ");
constexpr DescriptorEnumID enumNone = ZarvelFourCC("None");
constexpr unsigned kFormatLayered = ZarvelFourCC("Pht3");
constexpr unsigned kFormatTIFF = ZarvelFourCC("TIFF");
constexpr unsigned kFormatJPEG = ZarvelFourCC("JPEG");
constexpr unsigned kFormatPNG = ZarvelFourCC("PNGF");
// The longest side ImageSize accepts, and also the largest distance of a single Move.
constexpr int32_t kMaxSide = 30000;
constexpr int32_t kMaxHostQuality = 12;

// A null descriptor or a failed query counts as an absent key, so callers may pass their
// descriptor on without a check of their own.
bool HasKey(PIActionDescriptor descriptor, DescriptorKeyID key)
{
    Boolean has = false;
    return descriptor && D().HasKey(descriptor, key, &has) == kSPNoError && has;
}

// The path an alias item holds; empty when there is none.
std::string AliasPath(PIActionDescriptor descriptor, DescriptorKeyID key)
{
    // The handle GetAlias gives is disposed of here, after its bytes are copied. They carry no
    // terminator, so the length comes from the handle's size.
    Handle alias = nullptr;
    if (!HasKey(descriptor, key) || D().GetAlias(descriptor, key, &alias) != kSPNoError || !alias)
        return {};
    const auto* bytes = static_cast<const char*>(HostHandles::Lock(alias, false));
    std::string path(bytes, size_t(HostHandles::GetSize(alias)));
    HostHandles::Unlock(alias);
    HostHandles::Dispose(alias);
    // A zero byte inside would cut the path short in calls that take C strings and so name another
    // file. Such a path is treated as none.
    return path.find('\0') == std::string::npos ? path : std::string();
}

// The reference under key as the host reads it: its acting element and
// every put.
bool ReferenceOf(PIActionDescriptor descriptor, DescriptorKeyID key, ActionReferenceRecord& out)
{
    // The caller gets a copy of the record, which it can go on using without regard to the
    // descriptor.
    PIActionReference reference = nullptr;
    if (!HasKey(descriptor, key) || D().GetReference(descriptor, key, &reference) != kSPNoError || !reference)
        return false;
    // The reference stays the descriptor's.
    out = *reference;
    return true;
}

// Gives the first element of the class. The pointer leads into the record passed in, so it is
// valid only as long as that record is.
const ActionReferenceElement* ElementOf(const ActionReferenceRecord& reference, DescriptorClassID desiredClass)
{
    for (const ActionReferenceElement& element : reference.elements)
        if (element.desiredClass == desiredClass)
            return &element;
    return nullptr;
}

// The JPEG quality of libjpeg for the host's 0..12: evenly from 30 to 100.
int32_t LibraryQuality(int32_t hostQuality)
{
    // Values outside the scale are clamped first. 0 gives 30, 6 gives 30 + 426 / 12 = 65 and 12
    // gives 100.
    const int32_t q = std::clamp(hostQuality, 0, kMaxHostQuality);
    return 30 + (q * 70 + kMaxHostQuality / 2) / kMaxHostQuality;
}

// "/a/b.tif" gives "b.tif"; a path without a slash is given back whole.
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Flattens the pasted layer into the image at its present offset. It runs before steps that need
// the document as one image, such as saving, copying, resizing or running a plug-in. Parts of the
// layer outside the image are lost, and Move is refused until the next paste.
void MergeLayer(HostDocumentSet::Document& document)
{
    if (!document.layer)
        return;
    HostDocumentPixels::Composite(document.image, *document.layer, document.layerLeft, document.layerTop);
    document.layer.reset();
}

}  // namespace

// Takes over as the target of host events and remembers the one before, so that sets can be
// nested.
HostDocumentSet::HostDocumentSet() : m_previous(HostEventTarget::Current())
{
    HostEventTarget::SetCurrent(this);
}

HostDocumentSet::~HostDocumentSet()
{
    // The earlier target comes back only if this set is still the current one; a target installed
    // since then is left in place.
    if (HostEventTarget::Current() == this)
        HostEventTarget::SetCurrent(m_previous);
}

// The active document is kept as an identifier and looked up each time, so no pointer is left
// behind when a document closes. Null means none is open. The documents are held by pointer, so
// the result stays valid when the list grows, but not past Close.
HostDocumentSet::Document* HostDocumentSet::Active()
{
    for (const auto& document : m_documents)
        if (document->id == m_active)
            return document.get();
    return nullptr;
}

SPErr HostDocumentSet::Open(const std::string& path)
{
    // A file open already is made active, not opened twice.
    for (const auto& open : m_documents)
        if (open->path == path) {
            m_active = open->id;
            return kSPNoError;
        }
    // The document joins the list only once it has been read. After a failed read the list and the
    // active document are as before.
    auto document = std::make_unique<Document>();
    const ImageStatus status = HostDocumentPixels::Read(path, document->image, document->properties);
    if (!status.ok()) {
        m_errorMessage = status.message();
        return status.code();
    }
    // Taken only after a successful read, so failed opens use up no identifiers.
    document->id = m_nextID++;
    document->path = path;
    document->name = FileNameOf(path);
    m_active = document->id;
    m_documents.push_back(std::move(document));
    return kSPNoError;
}

SPErr HostDocumentSet::PlayEvent(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                                 int32_t playInfo)
{
    if (result)
        *result = nullptr;
    // Cleared for each event, so a failure that sets no words of its own does not answer with
    // those of an earlier one.
    m_errorMessage.clear();
    const SPErr status = CarryOut(result, event, descriptor, playInfo);
    // A failure answers the host's own words with it, for the caller to
    // tell the user.
    if (status != kSPNoError && result && !*result && !m_errorMessage.empty() && D().Make(result) == kSPNoError &&
        D().PutString(*result, kKeyMessage, m_errorMessage.c_str()) != kSPNoError) {
        // Without its message the descriptor is of no use, so it is freed and the caller sees
        // null. A result the event itself filled is left alone, since a message is added only
        // while the result is null.
        D().Free(*result);
        *result = nullptr;
    }
    return status;
}

// The order of the tests matters. Opening, selecting, profile conversion and plug-in events come
// before the check for an open document, and those that need one check it themselves. Methods
// reached through the switch rely on the check and use Active() without testing it, so a new one
// belongs below it.
SPErr HostDocumentSet::CarryOut(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                                int32_t playInfo)
{
    // Copies of whole images are made under here; running out of memory becomes an error code
    // instead of an exception passing through the caller.
    try {
        if (event == eventOpen) {
            const std::string path = AliasPath(descriptor, keyNull);
            return path.empty() ? Refuse(event, "no file to open") : Open(path);
        }
        if (event == eventSelect)
            return Select(descriptor);
        // This identifier is looked up from a string at run time, so it cannot be a case label of
        // the switch.
        if (event == ActionControlSuite::TypeIDOfStringID("convertToProfile"))
            return ConvertProfile(descriptor);
        // Plug-in events are tested ahead of the switch, so a plug-in registered under one of its
        // codes takes the event.
        if (PSEntryPoint::GetEntryPointFromTypeID(event))
            return RunPlugIn(result, event, descriptor, playInfo);
        if (!Active())
            return Refuse(event, "no document is open");
        switch (event) {
        case eventSave: return Save(descriptor);
        case eventClose: return Close();
        case eventImageSize: return ImageSize(descriptor);
        case eventConvertMode: return ConvertMode(descriptor);
        case eventSet: return SetSelection(descriptor);
        case eventCopy:
            // The document as it looks.
            MergeLayer(*Active());
            // A full copy, so later changes to the document, or closing it, do not affect what is
            // pasted.
            m_clipboard = Active()->image;
            return kSPNoError;
        case eventPaste: return Paste();
        case eventMove: return Move(descriptor);
        case eventDuplicate: return DuplicateSelection(descriptor);
        // The pasted layer is already held as pixels, so there is nothing to convert.
        case eventRasterizeLayer: return kSPNoError;
        default: return Refuse(event, "not an event this host carries out");
        }
    } catch (const std::bad_alloc&) {
        return kSPOutOfMemoryError;
    }
}

SPErr HostDocumentSet::Refuse(DescriptorEventID event, const std::string& why)
{
    // The code is taken apart byte by byte, highest first, and closed with a zero so that it can
    // be joined as text.
    char name[5] = {char(event >> 24), char(event >> 16), char(event >> 8), char(event), 0};
    // The words are kept for PlayEvent, which hands them to the caller, and are logged as well.
    // The returned code is the same for every refusal, so the reason is only in the text.
    m_errorMessage = std::string("the host cannot carry out the event '") + name + "': " + why;
    ZarvelErrors::LogEntry("HostDocumentSet> %s\n", m_errorMessage.c_str());
    return kNotCarriedOut;
}

SPErr HostDocumentSet::Select(PIActionDescriptor descriptor)
{
    ActionReferenceRecord reference;
    if (!ReferenceOf(descriptor, keyNull, reference))
        return Refuse(eventSelect, "nothing to select");
    // A document element decides first: a reference that names both a layer and a document
    // switches documents.
    if (const ActionReferenceElement* document = ElementOf(reference, classDocument)) {
        if (document->form != formIdentifier)
            return Refuse(eventSelect, "a document is chosen by its identifier");
        // The match must be exact. An unknown identifier leaves the active document as it was and
        // gets its own error code, apart from a refusal.
        for (const auto& d : m_documents)
            if (uint32_t(d->id) == document->value) {
                m_active = d->id;
                return kSPNoError;
            }
        m_errorMessage = "no open document has the identifier " + std::to_string(document->value);
        return kNoSuchDocument;
    }
    // The target layer: the pasted layer or the document's one.
    return ElementOf(reference, classLayer) ? kSPNoError : Refuse(eventSelect, "only documents and layers");
}

// Removes the document without saving it; changes since the last save are gone. The last one in
// the list, the latest opened that is still open, becomes active, or -1 when none is left.
// CarryOut has made sure the search finds something.
SPErr HostDocumentSet::Close()
{
    const auto at = std::find_if(m_documents.begin(), m_documents.end(),
                                 [&](const auto& d) { return d->id == m_active; });
    m_documents.erase(at);
    m_active = m_documents.empty() ? -1 : m_documents.back()->id;
    return kSPNoError;
}

SPErr HostDocumentSet::Save(PIActionDescriptor descriptor)
{
    Document& document = *Active();
    const std::string path = AliasPath(descriptor, keyIn);
    if (path.empty())
        return Refuse(eventSave, "no file to save to");
    // A copy, so a format or quality chosen for this save does not change the document. Its path
    // and name also stay what they were.
    ImageProperties properties = document.properties;
    if (HasKey(descriptor, keyAs)) {
        DescriptorClassID format = 0;
        PIActionDescriptor options = nullptr;
        // The options object is freed on each way out after this call succeeds.
        if (D().GetObject(descriptor, keyAs, &format, &options) != kSPNoError)
            return Refuse(eventSave, "unreadable save options");
        Boolean lzw = false;
        int32_t quality = properties.jpegQuality;
        switch (format) {
        case kFormatLayered: properties.format = ImageFormat::kPsd; break;
        case kFormatPNG: properties.format = ImageFormat::kPng; break;
        case kFormatTIFF:
            properties.format = ImageFormat::kTiff;
            // lzw keeps its false when the key is absent, and the file is then written
            // uncompressed. In TIFF, compression 5 is LZW and 1 is none, and predictor 1 means no
            // prediction.
            static_cast<void>(D().GetBoolean(options, keyLZW, &lzw));
            properties.tiffCompression = lzw ? 5 : 1;
            properties.tiffPredictor = 1;
            break;
        case kFormatJPEG:
            properties.format = ImageFormat::kJpeg;
            // Without a quality in the options, the value the document came with is kept.
            if (D().GetInteger(options, keyQuality, &quality) == kSPNoError)
                properties.jpegQuality = LibraryQuality(quality);
            break;
        default: D().Free(options); return Refuse(eventSave, "a kind of file this host does not write");
        }
        D().Free(options);
    } else if (properties.format == ImageFormat::kUnknown) {
        // With neither options nor a known format from loading, the name to save under decides.
        properties.format = ImageFile::FormatOfName(path);
    }
    // Only an explicit false leaves the profile out; an absent or unreadable value embeds it.
    if (HasKey(descriptor, keyEmbedProfile)) {
        Boolean embed = true;
        static_cast<void>(D().GetBoolean(descriptor, keyEmbedProfile, &embed));
        if (!embed)
            properties.iccProfile.clear();
        else
            properties.iccProfile = document.image.iccProfile;
    } else {
        // The image's profile is used, not the loaded file's, because a conversion or a plug-in
        // run may have come between. The resolution below is taken from the image for the same
        // reason, as ImageSize changes it there.
        properties.iccProfile = document.image.iccProfile;
    }
    properties.resolutionUnit = document.image.resolutionUnit;
    properties.hResolution = document.image.hResolution;
    properties.vResolution = document.image.vResolution;
    // The merge stays even if the write then fails. Refusals above this point leave the layer
    // separate and movable.
    MergeLayer(document);
    if (properties.format == ImageFormat::kJpeg && document.image.SampleBytes() != 1)
        return Refuse(eventSave, "a JPEG file holds 8 bits a sample: change the mode first");
    const ImageStatus status = HostDocumentPixels::Write(path, document.image, properties);
    if (!status.ok()) {
        m_errorMessage = status.message();
        return status.code();
    }
    return kSPNoError;
}

// A side without a key keeps its present length; nothing is scaled in proportion. A 4000 by 3000
// document given only a width of 2000 becomes 2000 by 3000.
SPErr HostDocumentSet::ImageSize(PIActionDescriptor descriptor)
{
    Document& document = *Active();
    int32_t width = document.image.width;
    int32_t height = document.image.height;
    double resolution = 0;
    // Each value is rounded to nearest, 799.6 giving 800, and clamped before the cast so that a
    // huge number cannot overflow. The clamp ends one above the limit: 50000 becomes 30001 and is
    // still refused by the range check below.
    for (const auto& [key, side] : {std::pair{ZarvelFourCC("Wdth"), &width}, std::pair{ZarvelFourCC("Hght"), &height}}) {
        DescriptorUnitID unit = 0;
        double value = 0;
        if (!HasKey(descriptor, key))
            continue;
        if (D().GetUnitFloat(descriptor, key, &unit, &value) != kSPNoError || unit != unitPixels)
            return Refuse(eventImageSize, "sizes are given in pixels");
        *side = static_cast<int32_t>(std::clamp(value + 0.5, 0.0, double(kMaxSide) + 1));
    }
    DescriptorUnitID unit = 0;
    if (HasKey(descriptor, ZarvelFourCC("Rslt")) &&
        (D().GetUnitFloat(descriptor, ZarvelFourCC("Rslt"), &unit, &resolution) != kSPNoError || unit != unitResolution))
        return Refuse(eventImageSize, "the resolution is given in pixels per inch");
    // Checked before the merge, so a bad size leaves the document and its layer as they were.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return kZarvelErrPARM;
    MergeLayer(document);
    // An unchanged size skips the resampling, so an event that only sets the resolution leaves the
    // samples alone.
    if ((width != document.image.width || height != document.image.height) &&
        !HostDocumentPixels::Resample(document.image, width, height))
        return kZarvelErrPARM;
    if (resolution > 0) {
        // Unit 1 is pixels per inch, the unit the value was required to have. An absent, zero or
        // negative resolution leaves the old one in place.
        document.image.resolutionUnit = 1;
        document.image.hResolution = document.image.vResolution = resolution;
    }
    return kSPNoError;
}

SPErr HostDocumentSet::ConvertMode(PIActionDescriptor descriptor)
{
    int32_t depth = 0;
    if (!HasKey(descriptor, keyDepth) || D().GetInteger(descriptor, keyDepth, &depth) != kSPNoError || depth != 8)
        return Refuse(eventConvertMode, "only the change to 8 bits is carried out");
    // The layer is converted on its own and stays separate, so it can still be moved afterwards.
    // Parts that are 8-bit already are left as they are.
    HostDocumentPixels::ToEightBits(Active()->image);
    if (Active()->layer)
        HostDocumentPixels::ToEightBits(*Active()->layer);
    return kSPNoError;
}

SPErr HostDocumentSet::ConvertProfile(PIActionDescriptor descriptor)
{
    const DescriptorEventID event = ActionControlSuite::TypeIDOfStringID("convertToProfile");
    // CarryOut sends this event here before its own check for an open document.
    if (!Active())
        return Refuse(event, "no document is open");
    char name[1024] = {};
    if (!HasKey(descriptor, keyTo) || D().GetString(descriptor, keyTo, name, sizeof name) != kSPNoError)
        return Refuse(event, "no profile named");
    // Looked up before the merge, so an unknown name changes nothing in the document.
    const std::vector<uint8_t> profile = HostDocumentPixels::FindProfile(name);
    if (profile.empty()) {
        m_errorMessage = std::string("no colour profile is named ") + name;
        ZarvelErrors::LogEntry("HostDocumentSet> %s\n", m_errorMessage.c_str());
        return kZarvelErrPARM;
    }
    // The layer is merged first so that its pixels are converted with the rest; laid on later,
    // they would still be in the old profile. False from the conversion, for instance for a grey
    // profile on an RGB image, becomes a parameter error.
    MergeLayer(*Active());
    return HostDocumentPixels::ConvertToProfile(Active()->image, profile) ? kSPNoError : kZarvelErrPARM;
}

// One event serves two purposes, told apart by the reference: a layer element sets the layer's
// name, a channel sets the selection. The layer is tested first.
SPErr HostDocumentSet::SetSelection(PIActionDescriptor descriptor)
{
    ActionReferenceRecord reference;
    if (!ReferenceOf(descriptor, keyNull, reference))
        return Refuse(eventSet, "nothing to set");
    if (ElementOf(reference, classLayer)) {
        // The name of the target layer.
        DescriptorClassID objectClass = 0;
        PIActionDescriptor object = nullptr;
        char name[256] = {};
        if (D().GetObject(descriptor, keyTo, &objectClass, &object) != kSPNoError)
            return Refuse(eventSet, "no layer properties");
        // The name is copied into the local buffer before the object is freed, and the object is
        // freed whether or not a name was found.
        const bool named = HasKey(object, keyName) && D().GetString(object, keyName, name, sizeof name) == kSPNoError;
        D().Free(object);
        if (!named)
            return Refuse(eventSet, "only a layer's name is set");
        // Kept even when no layer is pasted, but Get reports it only while there is one, and Paste
        // clears it.
        Active()->layerName = name;
        return kSPNoError;
    }
    // The channel may be the reference's acting element or one of the others it holds.
    if (!ElementOf(reference, classChannel) && reference.desiredClass != classChannel)
        return Refuse(eventSet, "only the selection and a layer's name are set");
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID value = 0;
    if (HasKey(descriptor, keyTo) && D().GetEnumerated(descriptor, keyTo, &type, &value) == kSPNoError &&
        (value == enumAll || value == enumNone)) {
        // One flag for the whole set, not one a document: it keeps its value when another document
        // becomes active.
        m_allSelected = value == enumAll;
        return kSPNoError;
    }
    return Refuse(eventSet, "only all or nothing is selected");
}

// Ends in failure either way, but with two different codes: kNoSelection when nothing is selected,
// and a refusal with a message when everything is.
SPErr HostDocumentSet::DuplicateSelection(PIActionDescriptor descriptor)
{
    ActionReferenceRecord reference;
    if (!ReferenceOf(descriptor, keyNull, reference) || reference.desiredClass != classChannel)
        return Refuse(eventDuplicate, "only a selection is duplicated");
    // Into a channel, which this host does not keep: with no selection
    // there is nothing to keep.
    return m_allSelected ? Refuse(eventDuplicate, "no channels are kept") : kNoSelection;
}

SPErr HostDocumentSet::Paste()
{
    if (!m_clipboard)
        return Refuse(eventPaste, "nothing was copied");
    Document& document = *Active();
    // A document has room for one pasted layer, so the one before is merged before it is replaced.
    MergeLayer(document);
    // Copied, not moved, so the same clipboard can be pasted again.
    document.layer = *m_clipboard;
    // Centres the layer. In a document 1000 wide, a copy 300 wide lands at 350; one 1201 wide
    // lands at -100, since the division drops the fraction, and overhangs on both sides.
    document.layerLeft = (document.image.width - m_clipboard->width) / 2;
    document.layerTop = (document.image.height - m_clipboard->height) / 2;
    document.layerName.clear();
    return kSPNoError;
}

// Shifts only the layer's offset; no pixels change until the layer is merged, so moves add up
// without loss and a layer may pass outside the image and come back.
SPErr HostDocumentSet::Move(PIActionDescriptor descriptor)
{
    Document& document = *Active();
    DescriptorClassID objectClass = 0;
    PIActionDescriptor offset = nullptr;
    if (!document.layer || !HasKey(descriptor, keyTo) ||
        D().GetObject(descriptor, keyTo, &objectClass, &offset) != kSPNoError)
        return Refuse(eventMove, "only a pasted layer is moved, by an offset");
    DescriptorUnitID hUnit = 0;
    DescriptorUnitID vUnit = 0;
    double dx = 0;
    double dy = 0;
    // Both parts of the offset must be there and in pixels. The object is freed right after
    // reading, before either way out.
    const bool read = objectClass == classOffset &&
                      D().GetUnitFloat(offset, ZarvelFourCC("Hrzn"), &hUnit, &dx) == kSPNoError &&
                      D().GetUnitFloat(offset, ZarvelFourCC("Vrtc"), &vUnit, &dy) == kSPNoError &&
                      hUnit == unitPixels && vUnit == unitPixels;
    D().Free(offset);
    if (!read || std::abs(dx) > kMaxSide || std::abs(dy) > kMaxSide)
        return Refuse(eventMove, "the offset is given in pixels");
    // The cast drops fractions toward zero: 2.7 moves by 2 and -2.7 by -2.
    document.layerLeft += static_cast<int32_t>(dx);
    document.layerTop += static_cast<int32_t>(dy);
    return kSPNoError;
}

// Runs the event in an emulator made for this one call: the document's image goes in, and the
// result replaces it only if loading, playing and taking the result all succeed. After a failure
// the image stays as it was, apart from the merged layer.
SPErr HostDocumentSet::RunPlugIn(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                                 int32_t playInfo)
{
    Document* document = Active();
    if (!document)
        return Refuse(event, "no document is open");
    // The emulator is given a single image, so the layer has to be part of it for the plug-in to
    // see it.
    MergeLayer(*document);
    SPErr status = kSPNoError;
    {
        PSEmulator emulator;
        status = emulator.LoadImage(document->image);
        emulator.SetDocumentName(document->name);
        if (status == 0)
            status = emulator.PlayEvent(result, event, descriptor, playInfo);
        HostImage changed;
        if (status == 0 && (status = emulator.TakeResult(changed)) == 0) {
            // The profile must be carried over before the move, which replaces the document's
            // whole image, its profile included.
            changed.iccProfile = document->image.iccProfile;
            document->image = std::move(changed);
        }
        // Copied while the emulator still exists; it ends with this block.
        if (status != 0)
            m_errorMessage = emulator.ErrorMessage();
    }
    // Done after the emulator is gone, so that the set receives events again whatever target was
    // current during the run.
    HostEventTarget::SetCurrent(this);
    return status;
}

PIActionDescriptor HostDocumentSet::ApplicationDescriptor() const
{
    PIActionDescriptor d = nullptr;
    if (D().Make(&d) != kSPNoError)
        return nullptr;
    static_cast<void>(D().PutString(d, ZarvelFourCC("HstN"), "Harbrix"));
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("NmbD"), int32_t(m_documents.size())));
    ActionControlSuite::PutHostVersion(d);
    return d;
}

// Makes a new descriptor that the caller takes over, or null when none can be made. A value that
// cannot be put is left out without failing the rest.
PIActionDescriptor HostDocumentSet::DocumentDescriptor(const Document& document) const
{
    PIActionDescriptor d = nullptr;
    if (D().Make(&d) != kSPNoError)
        return nullptr;
    const HostImage& image = document.image;
    const int32_t planes = image.Planes();
    // The mode follows from the number of planes alone; a count other than 1, 3 or 4 is reported
    // as 0.
    const DescriptorEnumID mode = planes == 3   ? ZarvelFourCC("RGBC")
                                  : planes == 1 ? ZarvelFourCC("Gryc")
                                  : planes == 4 ? ZarvelFourCC("ECMY")
                                                : 0;
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("DocI"), document.id));
    static_cast<void>(D().PutString(d, ZarvelFourCC("Ttl "), document.name.c_str()));
    static_cast<void>(D().PutEnumerated(d, ZarvelFourCC("Md  "), ZarvelFourCC("Md  "), mode));
    static_cast<void>(D().PutInteger(d, keyDepth, image.SampleBytes() * 8));
    // Unit 2 is per centimetre, while the answer is per inch: 100 becomes 254. Only the horizontal
    // resolution is reported.
    const double resolution = image.resolutionUnit == 2 ? image.hResolution * 2.54 : image.hResolution;
    static_cast<void>(D().PutUnitFloat(d, ZarvelFourCC("Rslt"), unitResolution, resolution));
    static_cast<void>(D().PutUnitFloat(d, ZarvelFourCC("Wdth"), unitPixels, image.width));
    static_cast<void>(D().PutUnitFloat(d, ZarvelFourCC("Hght"), unitPixels, image.height));
    // Counts only the pasted layer; a document with nothing but its own image answers 0.
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("NmbL"), document.layer ? 1 : 0));
    static_cast<void>(D().PutBoolean(d, ZarvelFourCC("fsel"), m_allSelected));
    static_cast<void>(D().PutString(d, ZarvelFourCC("Fmt "), ImageFormatName(document.properties.format)));
    // The path goes in by its length, without a terminator, which is how AliasPath reads one back.
    if (Handle alias = HostHandles::NewWithBytes(reinterpret_cast<const uint8_t*>(document.path.data()),
                                                 document.path.size())) {
        static_cast<void>(D().PutAlias(d, ZarvelFourCC("FilR"), alias));
        HostHandles::Dispose(alias);
    }
    return d;
}

// The class asked for decides what is described. Application queries are answered before a
// document is looked for, so they work with none open; for the others, no document means
// kActionFailed and a null result.
SPErr HostDocumentSet::Get(PIActionDescriptor* result, const ActionReferenceRecord& reference)
{
    if (!result)
        return kActionFailed;
    *result = nullptr;
    if (reference.desiredClass == classApplication) {
        *result = ApplicationDescriptor();
        return kSPNoError;
    }
    const ActionReferenceElement* element = ElementOf(reference, reference.desiredClass);
    const Document* document = nullptr;
    // Indexes count from 1 in the order of the list. Testing for at least 1 keeps 0 from wrapping
    // round in the subtraction, and an index past the end finds no document.
    if (reference.desiredClass == classDocument && element && element->form == formIndex) {
        if (element->value >= 1 && element->value <= m_documents.size())
            document = m_documents[element->value - 1].get();
    } else if (reference.desiredClass == classDocument || reference.desiredClass == classLayer ||
               reference.desiredClass == classChannel) {
        // Everything but a document index is answered for the active document.
        document = const_cast<HostDocumentSet*>(this)->Active();
    }
    if (!document)
        return kActionFailed;
    if (reference.desiredClass == classChannel) {
        if (D().Make(result) != kSPNoError)
            return kActionFailed;
        // The answer is the name of the composite channel, chosen by plane count; single planes
        // are not described.
        const int32_t planes = document->image.Planes();
        static_cast<void>(D().PutString(*result, ZarvelFourCC("ChnN"),
                                        planes == 3 ? "RGB" : planes == 1 ? "Gray" : "CMYK"));
        return kSPNoError;
    }
    if (reference.desiredClass == classLayer) {
        if (D().Make(result) != kSPNoError)
            return kActionFailed;
        // Without a pasted layer the document's own image answers as the background, with index 0.
        // A pasted layer has index 1 and the name set for it, which is empty until one is set.
        static_cast<void>(D().PutString(*result, keyName,
                                        document->layer ? document->layerName.c_str() : "Background"));
        static_cast<void>(D().PutInteger(*result, ZarvelFourCC("LyrI"), document->layer ? 1 : 0));
        static_cast<void>(D().PutBoolean(*result, ZarvelFourCC("Vsbl"), true));
        static_cast<void>(D().PutInteger(*result, ZarvelFourCC("Opct"), 100));
        static_cast<void>(D().PutBoolean(*result, ZarvelFourCC("Bckg"), !document->layer));
        return kSPNoError;
    }
    *result = DocumentDescriptor(*document);
    return *result ? kSPNoError : kActionFailed;
}
