/*
 * Plays the part of the host application for tests, with its documents, layers, channels and
 * settings held as plain data. Get finds the item a reference names, builds its descriptor afresh
 * from that data and narrows it to one property if asked. Play reads the target under keyNull and
 * passes the event to a handler that changes the data, so a later Get sees the result. DocumentOf
 * and LayerOf resolve reference elements for both. The active document is an index, -1 when none
 * is open, while the target layer is kept by its id.
 */
#include "HostDocumentModel.h"

#include <algorithm>

namespace {

// Takes exactly four characters and the terminator, so a code of the wrong length doesn't compile.
// Being constexpr, it can serve as a case label in Play.
constexpr uint32_t C(const char (&s)[5])
{
    return static_cast<uint32_t>(ZarvelFourCC(s));
}

// The object is copied into a record that d owns, so the caller's record may go out of scope
// afterwards.
void PutObject(ActionDescriptorRecord& d, uint32_t key, uint32_t classID, const ActionDescriptorRecord& object)
{
    d.Put(key, typeObject, DescriptorObject{classID, std::make_unique<ActionDescriptorRecord>(object)});
}

// The expected type goes into the search because std::get throws on a value of another type. The
// pointer returned belongs to d and lasts no longer than it does.
const ActionReferenceRecord* ReferenceItem(const ActionDescriptorRecord& d, uint32_t key)
{
    const DescriptorItem* item = d.Find(key, typeReference);
    return item ? std::get<DescriptorReference>(item->value).get() : nullptr;
}

const ActionDescriptorRecord* ObjectItem(const ActionDescriptorRecord& d, uint32_t key)
{
    const DescriptorItem* item = d.Find(key, typeObject);
    return item ? std::get<DescriptorObject>(item->value).descriptor.get() : nullptr;
}

// No value means that the item was not found, which callers replace by a default name or skip; an
// empty string is a value of its own.
std::optional<std::string> StringItem(const ActionDescriptorRecord& d, uint32_t key)
{
    const DescriptorItem* item = d.Find(key, typeChar);
    if (!item)
        return std::nullopt;
    return std::get<std::string>(item->value);
}

// The first element names the item; a leading property element is skipped.
const ActionReferenceElement* ItemElement(const ActionReferenceRecord& r)
{
    if (r.elements.empty())
        return nullptr;
    const ActionReferenceElement& first = r.elements.front();
    // For 'Prpr' prop 'LyrI' > 'Lyr ' 'Ordn' 'Trgt' this gives the layer element. A property
    // without a container names no item and gives null, which Get reports as kNoSuchObject.
    if (first.desiredClass == C("Prpr") && first.form == formProperty)
        return r.elements.size() > 1 ? &r.elements[1] : nullptr;
    return &first;
}

// The selection is addressed as the property 'fsel' of a channel, so the class alone doesn't tell
// it from an ordinary channel.
bool IsSelection(const ActionReferenceElement& e)
{
    return e.desiredClass == C("Chnl") && e.form == formProperty && e.value == C("fsel");
}

}  // namespace

// Returns the same number for the same name for as long as the table lives, which lets a test look
// up an identifier and compare it with the one an action used.
uint32_t StringIDTable::ID(const std::string& stringID)
{
    if (const auto it = m_ids.find(stringID); it != m_ids.end())
        return it->second;
    // Numbers follow the size of the table: 0x10000, 0x10001 and so on. Their top byte is 0, so
    // they can't collide with a code of four printable characters. Removing entries would hand out
    // a number twice.
    const uint32_t id = 0x00010000u + static_cast<uint32_t>(m_ids.size());
    m_ids.emplace(stringID, id);
    // The reverse map has to be filled together with the first, or the identifier would have no
    // name to be printed by.
    m_names.emplace(id, stringID);
    return id;
}

// A new document starts with a locked background layer as its target and becomes the active one.
// The reference returned points into documents and may dangle once another document is added or
// removed.
ModelDocument& HostDocumentModel::AddDocument(const std::string& title)
{
    ModelDocument document;
    document.id = nextDocumentID++;
    document.title = title;
    ModelLayer background;
    background.id = nextLayerID++;
    background.name = "Background";
    background.background = true;
    background.transparencyLocked = true;
    document.layers.push_back(background);
    document.targetLayer = background.id;
    documents.push_back(std::move(document));
    active = static_cast<int>(documents.size()) - 1;
    return documents.back();
}

// Appends at the end of the list, which is the top, and leaves the target layer as it was, unlike
// NewLayerOnTop.
ModelLayer& HostDocumentModel::AddLayer(ModelDocument& document, const std::string& name)
{
    ModelLayer layer;
    layer.id = nextLayerID++;
    layer.name = name;
    document.layers.push_back(layer);
    return document.layers.back();
}

const ModelLayer* HostDocumentModel::FindLayer(const ModelDocument& document, int id) const
{
    for (const ModelLayer& layer : document.layers)
        if (layer.id == id)
            return &layer;
    return nullptr;
}

bool HostDocumentModel::HasChannel(const ModelDocument& document, const std::string& name) const
{
    return std::find(document.channels.begin(), document.channels.end(), name) != document.channels.end();
}

// Returns null where nothing matches. An enumerated reference means the active document, whichever
// ordinal it holds.
ModelDocument* HostDocumentModel::DocumentOf(const ActionReferenceElement& e)
{
    if (documents.empty())
        return nullptr;
    switch (e.form) {
    case formEnumerated: return active >= 0 ? &Active() : nullptr;
    // Indexes count from 1: value 1 is documents[0]. The lower bound is tested first because 0 - 1
    // would wrap around in an unsigned value.
    case formIndex: return e.value >= 1 && e.value <= documents.size() ? &documents[e.value - 1] : nullptr;
    case formIdentifier:
        for (ModelDocument& d : documents)
            if (d.id == static_cast<int>(e.value))
                return &d;
        return nullptr;
    default: return nullptr;
    }
}

// The pointer returned points into the document's layer list, so it must not be used after a layer
// is inserted or erased.
ModelLayer* HostDocumentModel::LayerOf(ModelDocument& document, const ActionReferenceElement& e)
{
    auto& layers = document.layers;
    auto find = [&](auto predicate) -> ModelLayer* {
        const auto it = std::find_if(layers.begin(), layers.end(), predicate);
        return it == layers.end() ? nullptr : &*it;
    };
    switch (e.form) {
    case formEnumerated:
        // Compares ids, so the target stays the same layer when others are inserted below it.
        // Ordinals other than 'Trgt' find nothing.
        if (e.value == C("Trgt"))
            return find([&](const ModelLayer& l) { return l.id == document.targetLayer; });
        return nullptr;
    case formProperty:
        return e.value == C("Bckg") ? find([](const ModelLayer& l) { return l.background; }) : nullptr;
    case formIdentifier: return find([&](const ModelLayer& l) { return l.id == static_cast<int>(e.value); });
    case formIndex: return e.value >= 1 && e.value <= layers.size() ? &layers[e.value - 1] : nullptr;
    // Names need not be unique; the search starts at the bottom, so the lowest layer of that name
    // is found.
    case formName: return find([&](const ModelLayer& l) { return l.name == e.name; });
    default: return nullptr;
    }
}

ActionDescriptorRecord HostDocumentModel::ApplicationDescriptor()
{
    ActionDescriptorRecord d;
    d.Put(C("HstN"), typeChar, application.hostName);
    d.Put(C("NmbD"), typeInteger, static_cast<int32_t>(documents.size()));
    // The version and the colour settings are put in only when the model has them. Without them a
    // Get for either still succeeds, with an empty answer.
    if (application.hostVersion) {
        ActionDescriptorRecord version;
        version.Put(C("VrsM"), typeInteger, (*application.hostVersion)[0]);
        version.Put(C("VrsN"), typeInteger, (*application.hostVersion)[1]);
        version.Put(C("VrsF"), typeInteger, (*application.hostVersion)[2]);
        PutObject(d, TypeID("hostVersion"), TypeID("hostVersion"), version);
    }
    if (!application.colorSettings.empty()) {
        ActionDescriptorRecord settings;
        for (const auto& [key, name] : application.colorSettings)
            settings.Put(TypeID(key.c_str()), typeChar, name);
        PutObject(d, TypeID("colorSettings"), TypeID("colorSettings"), settings);
    }
    // The same two settings that PlaySet writes for 'HstP', so a test can set them and read them
    // back.
    ActionDescriptorRecord history;
    history.Put(C("MxmS"), typeInteger, application.maxStates);
    history.Put(C("NnLn"), typeBoolean, application.nonLinearHistory);
    PutObject(d, C("HstP"), C("CHsP"), history);
    return d;
}

ActionDescriptorRecord HostDocumentModel::DocumentDescriptor(const ModelDocument& document) const
{
    ActionDescriptorRecord d;
    d.Put(C("Ttl "), typeChar, document.title);
    d.Put(C("DocI"), typeInteger, document.id);
    d.Put(C("Md  "), typeEnumerated, DescriptorEnumerated{C("Md  "), document.mode});
    d.Put(C("Dpth"), typeInteger, document.depth);
    d.Put(C("Rslt"), typeUnitFloat, DescriptorUnitFloat{document.resolutionUnit, document.resolution});
    d.Put(C("Wdth"), typeUnitFloat, DescriptorUnitFloat{document.sizeUnit, document.width});
    d.Put(C("Hght"), typeUnitFloat, DescriptorUnitFloat{document.sizeUnit, document.height});
    d.Put(C("NmbO"), typeInteger, static_cast<int32_t>(document.channels.size()));
    d.Put(C("NmbL"), typeInteger, static_cast<int32_t>(document.layers.size()));
    d.Put(C("IsDr"), typeBoolean, document.dirty);
    d.Put(C("Fmt "), typeChar, document.format);
    // The key is present only while something is selected; its absence, not the value false, says
    // that there is no selection.
    if (document.selection)
        d.Put(C("fsel"), typeBoolean, true);
    // The path is stored as its bytes without a terminator, the same form that PlayOpen reads.
    if (!document.path.empty())
        d.Put(C("FilR"), typeAlias, std::vector<uint8_t>(document.path.begin(), document.path.end()));
    return d;
}

ActionDescriptorRecord HostDocumentModel::LayerDescriptor(const ModelDocument& document, const ModelLayer& layer)
{
    ActionDescriptorRecord d;
    d.Put(C("Nm  "), typeChar, layer.name);
    d.Put(C("LyrI"), typeInteger, layer.id);
    d.Put(C("Vsbl"), typeBoolean, layer.visible);
    d.Put(C("Bckg"), typeBoolean, layer.background);
    d.Put(C("Opct"), typeInteger, layer.opacity);
    d.Put(C("PrsT"), typeBoolean, layer.transparencyLocked);
    const char* section = layer.section == ModelLayer::Section::Start ? "layerSectionStart"
                          : layer.section == ModelLayer::Section::End ? "layerSectionEnd"
                                                                       : "layerSectionContent";
    d.Put(TypeID("layerSection"), typeEnumerated,
          DescriptorEnumerated{TypeID("layerSectionType"), TypeID(section)});
    // Three states in one key: left out for no mask, false for a disabled mask, true for an
    // enabled one.
    if (layer.userMask)
        d.Put(C("UsrM"), typeBoolean, *layer.userMask);
    // The empty object serves as a mark: what counts is that the key is there.
    if (layer.smartObject)
        PutObject(d, TypeID("smartObject"), TypeID("smartObject"), {});
    if (layer.video)
        PutObject(d, TypeID("videoLayer"), TypeID("videoLayer"), {});
    // Keeps the compiler from warning about the unused parameter.
    static_cast<void>(document);
    return d;
}

// Puts one "timecode" object under the key of each entry in the model's timeline. An empty
// timeline gives an empty descriptor and no error.
ActionDescriptorRecord HostDocumentModel::TimelineDescriptor()
{
    ActionDescriptorRecord d;
    for (const auto& [property, time] : application.timeline) {
        ActionDescriptorRecord code;
        code.Put(TypeID("hours"), typeInteger, time.hours);
        code.Put(TypeID("minutes"), typeInteger, time.minutes);
        code.Put(TypeID("seconds"), typeInteger, time.seconds);
        // The frame is optional in the model, so a reader can be tested with a time code that
        // lacks it.
        if (time.frame)
            code.Put(TypeID("frame"), typeInteger, *time.frame);
        code.Put(TypeID("frameRate"), typeFloat, time.frameRate);
        PutObject(d, TypeID(property.c_str()), TypeID("timecode"), code);
    }
    return d;
}

// Writes to result only on success; where it returns kNoSuchObject, the caller's descriptor keeps
// what it held.
SPErr HostDocumentModel::Get(const ActionReferenceRecord& reference, ActionDescriptorRecord& result)
{
    const ActionReferenceElement* item = ItemElement(reference);
    if (!item)
        return kNoSuchObject;
    ActionDescriptorRecord whole;
    // The application and the timeline come before the check for an active document, so both can
    // be queried with no document open.
    if (item->desiredClass == C("capp")) {
        whole = ApplicationDescriptor();
    } else if (item->desiredClass == TypeID("timeline")) {
        whole = TimelineDescriptor();
    } else {
        if (active < 0)
            return kNoSuchObject;
        ModelDocument& document = Active();
        if (item->desiredClass == C("Dcmn")) {
            ModelDocument* d = DocumentOf(*item);
            if (!d)
                return kNoSuchObject;
            whole = DocumentDescriptor(*d);
        } else if (item->desiredClass == C("Lyr ")) {
            ModelLayer* layer = LayerOf(document, *item);
            if (!layer)
                return kNoSuchObject;
            whole = LayerDescriptor(document, *layer);
        } else if (item->desiredClass == C("Chnl")) {
            // A channel reference that is not an index means the target channel. Both count from
            // 1, so index 2 reads channels[1], and the check has to come before the subtraction.
            const uint32_t index = item->form == formIndex ? item->value : uint32_t(document.targetChannel);
            if (index < 1 || index > document.channels.size())
                return kNoSuchObject;
            whole.Put(C("ChnN"), typeChar, document.channels[index - 1]);
        } else {
            return kNoSuchObject;
        }
    }
    const ActionReferenceElement& first = reference.elements.front();
    // ItemElement returns the first element unless it skipped a property, so equal addresses mean
    // that the whole item was asked for.
    if (&first == item) {
        result = std::move(whole);
        return kSPNoError;
    }
    // A property: the answer holds its key alone, or nothing.
    result = {};
    // The value is copied because whole ends with this call. A property that isn't there still
    // gives kSPNoError, so the caller has to look for the key and can't rely on the result code.
    if (const DescriptorItem* found = whole.Find(first.value))
        result.Put(found->key, found->type, CopyDescriptorValue(found->value));
    return kSPNoError;
}

SPErr HostDocumentModel::Play(DescriptorEventID event, const ActionDescriptorRecord* descriptor)
{
    // Stands in for a missing descriptor, so the handlers can take a reference and simply find no
    // items.
    static const ActionDescriptorRecord kEmpty;
    const ActionDescriptorRecord& d = descriptor ? *descriptor : kEmpty;
    const ActionReferenceRecord* target = ReferenceItem(d, keyNull);
    // The handlers reached below use Active(), which needs an open document. Opening and making
    // may start without one; 'MrgV' and the layer, snapshot and channel branches of PlayMake check
    // for it themselves.
    if (event != C("Opn ") && event != C("Mk  ") && event != C("MrgV") && active < 0)
        return kNoSuchObject;
    switch (event) {
    case C("slct"): return target ? PlaySelect(*target) : kNoSuchObject;
    case C("Shw "):
    case C("Hd  "): {
        ModelLayer* layer = target && !target->elements.empty() ? LayerOf(Active(), target->elements.front()) : nullptr;
        if (!layer)
            return kNoSuchObject;
        // Both events share this code, and the event itself gives the new state.
        layer->visible = event == C("Shw ");
        return kSPNoError;
    }
    case C("Dplc"): return target ? PlayDuplicate(*target, d) : kNoSuchObject;
    case C("setd"): return target ? PlaySet(*target, d) : kNoSuchObject;
    case C("Dlt "): {
        // Without a descriptor: the selected pixels of the target layer
        // (the model keeps no pixels), or the target layer itself.
        if (target)
            return PlayDelete(*target);
        if (Active().selection)
            return kSPNoError;
        // Builds the reference 'Lyr ' 'Ordn' 'Trgt', so deleting without a descriptor ends in the
        // same code as deleting the target layer by name of its ordinal.
        ActionReferenceRecord layer;
        layer.elements.push_back({C("Lyr "), formEnumerated, C("Ordn"), C("Trgt"), {}});
        return PlayDelete(layer);
    }
    case C("Cls "):
        documents.erase(documents.begin() + active);
        // The last document left becomes active. With two open and one closed this gives 0; after
        // the last one it gives -1, the mark for no document.
        active = static_cast<int>(documents.size()) - 1;
        return kSPNoError;
    case C("ImgS"): {
        ModelDocument& document = Active();
        const DescriptorItem* width = d.Find(C("Wdth"), typeUnitFloat);
        const DescriptorItem* height = d.Find(C("Hght"), typeUnitFloat);
        // Both sizes are required and checked before the first assignment, so a refused resize
        // changes nothing.
        if (!width || !height)
            return kNoSuchObject;
        document.sizeUnit = unitPixels;
        document.width = std::get<DescriptorUnitFloat>(width->value).value;
        document.height = std::get<DescriptorUnitFloat>(height->value).value;
        return kSPNoError;
    }
    case C("CnvM"): {
        const DescriptorItem* depth = d.Find(C("Dpth"), typeInteger);
        // Without a depth the event still succeeds and the document keeps its own.
        if (depth)
            Active().depth = std::get<int32_t>(depth->value);
        return kSPNoError;
    }
    case C("Opn "): return PlayOpen(d);
    case C("Mk  "): return PlayMake(d);
    case C("MrgV"): return NewLayerOnTop(StringItem(d, C("Nm  ")).value_or("Merged"));
    // Events that the model has no state for, such as the blur filters, count as done, so their
    // functions return 0 in the golden tables.
    default: return kSPNoError;
    }
}

// Changes the active document or the target layer. A snapshot is merely checked for its name, and
// other classes, such as the mask channel of SelectLayerMask, succeed without effect.
SPErr HostDocumentModel::PlaySelect(const ActionReferenceRecord& target)
{
    const ActionReferenceElement& e = target.elements.front();
    if (e.desiredClass == C("Dcmn")) {
        // Documents are selected by identifier; a reference in another form runs through the loop
        // without a match and is refused.
        for (size_t i = 0; i < documents.size(); ++i)
            if (documents[i].id == static_cast<int>(e.value) && e.form == formIdentifier) {
                active = static_cast<int>(i);
                return kSPNoError;
            }
        return kNoSuchObject;
    }
    if (e.desiredClass == C("Lyr ")) {
        ModelLayer* layer = LayerOf(Active(), e);
        if (!layer)
            return kNoSuchObject;
        Active().targetLayer = layer->id;
        return kSPNoError;
    }
    if (e.desiredClass == C("SnpS")) {
        const auto& snapshots = Active().snapshots;
        return std::find(snapshots.begin(), snapshots.end(), e.name) != snapshots.end() ? kSPNoError : kNoSuchObject;
    }
    return kSPNoError;
}

// Covers three things: the selection saved as a new channel, a copy of the active document, and a
// copied layer.
SPErr HostDocumentModel::PlayDuplicate(const ActionReferenceRecord& target, const ActionDescriptorRecord& d)
{
    const ActionReferenceElement& e = target.elements.front();
    if (IsSelection(e)) {
        if (!Active().selection)
            return kNoSelection;
        // The channel goes into the active document unless keyTo names another. A keyTo that
        // resolves to nothing is refused and doesn't fall back to the active one.
        ModelDocument* into = &Active();
        if (const ActionReferenceRecord* to = ReferenceItem(d, keyTo))
            into = to->elements.empty() ? nullptr : DocumentOf(to->elements.front());
        if (!into)
            return kNoSuchObject;
        into->channels.push_back(StringItem(d, C("Nm  ")).value_or("Alpha 1"));
        return kSPNoError;
    }
    if (e.desiredClass == C("Dcmn")) {
        // The copy keeps layers, layer ids and target but gets its own document id. Its path is
        // cleared, so PlayOpen doesn't take it for the file already open.
        ModelDocument copy = Active();
        copy.id = nextDocumentID++;
        copy.title += " copy";
        copy.selection = false;
        copy.path.clear();
        documents.push_back(std::move(copy));
        active = static_cast<int>(documents.size()) - 1;
        return kSPNoError;
    }
    if (e.desiredClass == C("Lyr ")) {
        const ModelLayer* layer = LayerOf(Active(), e);
        if (!layer)
            return kNoSuchObject;
        // The name is put together as a string of its own before NewLayerOnTop inserts, since the
        // insertion may move the layer that the pointer refers to. Only the name is carried over.
        return NewLayerOnTop(StringItem(d, C("Nm  ")).value_or(layer->name + " copy"));
    }
    return kSPNoError;
}

// Sets the selection, the history preferences or a layer's name, chosen by the first element of
// the target.
SPErr HostDocumentModel::PlaySet(const ActionReferenceRecord& target, const ActionDescriptorRecord& d)
{
    const ActionReferenceElement& e = target.elements.front();
    ModelDocument& document = Active();
    if (IsSelection(e)) {
        // An ordinal under keyTo sets the selection directly: 'None' clears it, other values
        // select.
        if (const DescriptorItem* ordinal = d.Find(keyTo, typeEnumerated)) {
            document.selection = std::get<DescriptorEnumerated>(ordinal->value).value != C("None");
            return kSPNoError;
        }
        // Otherwise keyTo has to be a reference to a channel that is loaded as the selection. It
        // is matched by name, so an element without a known channel name is refused and the
        // selection stays.
        const ActionReferenceRecord* from = ReferenceItem(d, keyTo);
        if (!from || from->elements.empty() || !HasChannel(document, from->elements.front().name))
            return kNoSuchObject;
        document.selection = true;
        return kSPNoError;
    }
    if (e.desiredClass == C("Prpr") && e.value == C("HstP")) {
        const ActionDescriptorRecord* preferences = ObjectItem(d, keyTo);
        if (!preferences)
            return kNoSuchObject;
        // Each preference is optional; one that is left out keeps its value.
        if (const DescriptorItem* states = preferences->Find(C("MxmS"), typeInteger))
            application.maxStates = std::get<int32_t>(states->value);
        if (const DescriptorItem* nonLinear = preferences->Find(C("NnLn"), typeBoolean))
            application.nonLinearHistory = std::get<bool>(nonLinear->value);
        return kSPNoError;
    }
    if (e.desiredClass == C("Lyr ")) {
        ModelLayer* layer = LayerOf(document, e);
        const ActionDescriptorRecord* values = ObjectItem(d, keyTo);
        // Checked together before the name is written, so an unknown layer and a missing value
        // object give the same refusal.
        if (!layer || !values)
            return kNoSuchObject;
        if (const auto name = StringItem(*values, C("Nm  ")))
            layer->name = *name;
        return kSPNoError;
    }
    // Other targets are accepted without a change, among them the timeline's "time" that
    // SetCurrentFrame sets.
    return kSPNoError;
}

// Deletes a named channel, a layer, a history state or a named snapshot. A mask is addressed as an
// enumerated channel, not by name, so it passes the first branch by and ends in plain success.
SPErr HostDocumentModel::PlayDelete(const ActionReferenceRecord& target)
{
    const ActionReferenceElement& e = target.elements.front();
    ModelDocument& document = Active();
    if (e.desiredClass == C("Chnl") && e.form == formName) {
        const auto it = std::find(document.channels.begin(), document.channels.end(), e.name);
        if (it == document.channels.end())
            return kNoSuchObject;
        document.channels.erase(it);
        return kSPNoError;
    }
    if (e.desiredClass == C("Lyr ")) {
        ModelLayer* layer = LayerOf(document, e);
        if (!layer)
            return kNoSuchObject;
        // The distance from the start of the list turns the pointer into the index that erase
        // needs. The target id isn't changed here, so after the target itself is deleted it
        // matches no layer.
        document.layers.erase(document.layers.begin() + (layer - document.layers.data()));
        return kSPNoError;
    }
    if (e.desiredClass == C("HstS")) {
        // The last history state can't be deleted: a document with five allows four deletions, and
        // the fifth is refused.
        if (document.historyStates <= 1)
            return kNoSuchObject;
        --document.historyStates;
        return kSPNoError;
    }
    if (e.desiredClass == C("SnpS")) {
        auto& snapshots = document.snapshots;
        const auto it = std::find(snapshots.begin(), snapshots.end(), e.name);
        if (it == snapshots.end())
            return kNoSuchObject;
        snapshots.erase(it);
    }
    return kSPNoError;
}

// What is made depends on the class under keyNull, or on an object under 'Nw  ' for channels. The
// name sits in a different place for each: inside 'Usng' for a layer, in the descriptor itself for
// a snapshot, inside 'Nw  ' for a channel.
SPErr HostDocumentModel::PlayMake(const ActionDescriptorRecord& d)
{
    const ActionReferenceRecord* target = ReferenceItem(d, keyNull);
    // 0 stands for no target and equals none of the codes compared below.
    const uint32_t made = target && !target->elements.empty() ? target->elements.front().desiredClass : 0;
    if (made == C("Lyr ")) {
        const ActionDescriptorRecord* using_ = ObjectItem(d, C("Usng"));
        const std::string name = using_ ? StringItem(*using_, C("Nm  ")).value_or("Layer") : "Layer";
        return NewLayerOnTop(name);
    }
    if (made == C("SnpS")) {
        if (active < 0)
            return kNoSuchObject;
        Active().snapshots.push_back(StringItem(d, C("Nm  ")).value_or("Snapshot"));
        return kSPNoError;
    }
    // AddLayerMask puts a class under 'Nw  ', not an object, so it finds nothing here and adds no
    // channel.
    if (const ActionDescriptorRecord* channel = ObjectItem(d, C("Nw  "))) {
        if (active < 0)
            return kNoSuchObject;
        Active().channels.push_back(StringItem(*channel, C("Nm  ")).value_or("Alpha 1"));
    }
    return kSPNoError;
}

SPErr HostDocumentModel::PlayOpen(const ActionDescriptorRecord& d)
{
    const DescriptorItem* alias = d.Find(keyNull, typeAlias);
    if (!alias)
        return kNoSuchObject;
    const auto& bytes = std::get<std::vector<uint8_t>>(alias->value);
    const std::string path(bytes.begin(), bytes.end());
    // A file that is already open isn't added again; the call succeeds and the active document
    // stays the same.
    for (const ModelDocument& document : documents)
        if (document.path == path)
            return kSPNoError;
    // The title is what follows the last slash: "/tmp/a.psd" gives "a.psd". Without a slash rfind
    // returns npos, and npos + 1 wraps to 0, so the whole path becomes the title.
    AddDocument(path.substr(path.rfind('/') + 1)).path = path;
    return kSPNoError;
}

// Inserts directly above the target layer and makes the new layer the target, so calls in a row
// stack upwards.
SPErr HostDocumentModel::NewLayerOnTop(const std::string& name)
{
    if (active < 0)
        return kNoSuchObject;
    ModelDocument& document = Active();
    const ModelLayer* target = FindLayer(document, document.targetLayer);
    // With the target at index 1 the new layer goes to index 2, below what was there. If the
    // target id matches no layer, as after its deletion, the new layer goes to the top.
    const size_t above = target ? static_cast<size_t>(target - document.layers.data()) + 1 : document.layers.size();
    ModelLayer layer;
    layer.id = nextLayerID++;
    layer.name = name;
    document.layers.insert(document.layers.begin() + static_cast<ptrdiff_t>(above), layer);
    document.targetLayer = layer.id;
    return kSPNoError;
}
