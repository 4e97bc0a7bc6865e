/*
 * Reads and changes layers through host actions. Functions take a layer number that PutLayerID
 * turns into a reference; -1 is passed for the current layer. The helpers that return void throw
 * on failure, so they belong inside RunHostAction, which turns the failure into the int result.
 * Functions that report the id of a new layer play the action first and then ask for the target
 * layer, so nothing may change the layer selection in between.
 */
#include "HostLayerActions.h"

#include <new>

#include "HostActionFrame.h"
#include "HostActionSupport.h"

namespace {

constexpr DescriptorClassID kLayer = "Lyr "_4cc;

// Gets the property key of the layer into result.
void GetLayerProperty(AutoDesc& result, DescriptorKeyID key, int layer)
{
    AutoRef reference;
    // The property is put first and the layer second, because a reference goes from the innermost
    // element out to its container.
    PutPropertyElement(reference, key);
    ThrowIfError(PutLayerID(reference, layer));
    GetInto(result, reference);
}

void PutLayerReference(PIActionDescriptor descriptor, DescriptorKeyID key, int layer)
{
    AutoRef reference;
    ThrowIfError(PutLayerID(reference, layer));
    ThrowIfError(CallHost(Desc().PutReference, descriptor, key, reference.get()));
}

void PlayOnLayer(DescriptorEventID event, int layer)
{
    AutoDesc descriptor;
    PutLayerReference(descriptor, "null"_4cc, layer);
    PlaySilent(event, descriptor);
}

// Plays 'setd' of the layer with one object of class 'Lyr ' under 'T   '.
template <class FillObject>
void SetLayerProperty(int layer, FillObject fill)
{
    AutoDesc descriptor;
    AutoDesc object;
    PutLayerReference(descriptor, "null"_4cc, layer);
    fill(object.get());
    ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "T   "_4cc, kLayer, object.get()));
    PlaySilent("setd"_4cc, descriptor);
}

// Runs an operation that makes a layer, then reads the target layer: the
// one just made.
template <class Make>
int MakeLayerAndTakeID(int& newLayerID, Make make)
{
    // The id stays -1 on either failure. If only the second step fails, the layer has still been
    // made, so a nonzero result does not prove that the document is unchanged.
    newLayerID = -1;
    if (const int result = make())
        return result;
    int id = 0;
    if (const int result = GetTargetLayerID(id))
        return result;
    newLayerID = id;
    return 0;
}

int GetLayerBoolean(unsigned char& out, DescriptorKeyID key, int layer)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetLayerProperty(result, key, layer);
        Boolean value = 0;
        ThrowIfError(CallHost(Desc().GetBoolean, result.get(), key, &value));
        out = value ? 1 : 0;
    });
}

int GetLayerIdentifier(int& id, const char* name, int index)
{
    id = -1;
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        AutoRef reference;
        PutPropertyElement(reference, "LyrI"_4cc);
        // A name takes precedence and index is then ignored. Only a null name leads to the index,
        // which is why GetLayerID by name turns null away before it gets here.
        if (name)
            ThrowIfError(CallHost(Ref().PutName, reference.get(), kLayer, name));
        else
            ThrowIfError(CallHost(Ref().PutIndex, reference.get(), kLayer, static_cast<uint32_t>(index)));
        GetInto(result, reference);
        int32_t value = 0;
        ThrowIfError(CallHost(Desc().GetInteger, result.get(), "LyrI"_4cc, &value));
        id = value;
    });
}

}  // namespace

int GetTargetLayerID(int& id)
{
    id = 0;
    return GetIntegerProperty("LyrI"_4cc, PutTargetLayer, id);
}

int GetLayerName(std::string& name, int layer)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetLayerProperty(result, "Nm  "_4cc, layer);
        ThrowIfError(GetUTF8String(result, "Nm  "_4cc, name));
    });
}

int GetLayerIsGroup(unsigned char& isGroup, int layer)
{
    isGroup = 0;
    return RunHostAction([&] {
        const DescriptorTypeID section = StringID("layerSection");
        const DescriptorTypeID start = StringID("layerSectionStart");
        const DescriptorTypeID end = StringID("layerSectionEnd");
        AutoDesc result(AutoDesc::Start::Empty);
        GetLayerProperty(result, section, layer);
        DescriptorEnumTypeID type = 0;
        DescriptorEnumID value = 0;
        ThrowIfError(CallHost(Desc().GetEnumerated, result.get(), section, &type, &value));
        // The start and the end marker of a group both count, so one group can give 1 for two
        // entries of the layer stack; any other section value gives 0.
        isGroup = value == start || value == end ? 1 : 0;
    });
}

int GetLayerOpacity(double& opacity, int layer)
{
    return RunHostAction([&] {
        AutoDesc result(AutoDesc::Start::Empty);
        GetLayerProperty(result, "Opct"_4cc, layer);
        int32_t value = 0;
        ThrowIfError(CallHost(Desc().GetInteger, result.get(), "Opct"_4cc, &value));
        // The host answers with 0 to 255 and callers get 0 to 1: 255 gives 1.0 and 51 gives 0.2.
        opacity = value / 255.0;
    });
}

int GetLayerVisible(unsigned char& visible, int layer)
{
    return GetLayerBoolean(visible, "Vsbl"_4cc, layer);
}

int GetLayerIsBackground(unsigned char& isBackground, int layer)
{
    return GetLayerBoolean(isBackground, "Bckg"_4cc, layer);
}

int GetLayerTransparencyProtected(unsigned char& locked, int layer)
{
    if (const int result = GetLayerIsBackground(locked, layer))
        return result;
    // A background layer is reported as protected straight away, with locked already 1 from the
    // first query. For other layers locked is 0 here and the 'PrsT' flag decides.
    if (locked)
        return 0;
    return GetLayerBoolean(locked, "PrsT"_4cc, layer);
}

int GetLayerID(const char* name, int& id)
{
    if (!name) {
        // Set here because GetLayerIdentifier, which otherwise resets the id, is not reached.
        id = -1;
        return kHostActionFailed;
    }
    return GetLayerIdentifier(id, name, 0);
}

int GetLayerID(int index, int& id)
{
    return GetLayerIdentifier(id, nullptr, index);
}

int GetLayerCount(int& count)
{
    count = 0;
    return GetIntegerProperty("NmbL"_4cc, PutTargetDocument, count);
}

int GetLayerIDs(std::vector<int>& ids)
{
    ids.clear();
    int count = 0;
    int result = GetLayerCount(count);
    // push_back runs outside RunHostAction, so running out of memory has to be caught here to keep
    // to int results.
    try {
        // Layer indexes start at 1 here, so a count of 3 asks for 1, 2 and 3. Testing result stops
        // the loop at the first failure and also skips it when the count could not be read.
        for (int index = 1; index <= count && result == 0; ++index) {
            int id = -1;
            result = GetLayerID(index, id);
            ids.push_back(id);
        }
    } catch (const std::bad_alloc&) {
        return kHostActionFailed;
    }
    return result;
}

int SetLayerName(const char* name, int layer)
{
    return RunHostAction([&] {
        RequireName(name);
        SetLayerProperty(layer, [&](PIActionDescriptor object) {
            ThrowIfError(CallHost(Desc().PutString, object, "Nm  "_4cc, name));
        });
    });
}

int SetLayerOpacity(double opacity, int layer)
{
    return RunHostAction([&] {
        SetLayerProperty(layer, [&](PIActionDescriptor object) {
            // Takes 0 to 1 and sends percent: 0.5 becomes 50.0. GetLayerOpacity reads steps of
            // 1/255, so a value read back can differ slightly from the one set.
            ThrowIfError(CallHost(Desc().PutUnitFloat, object, "Opct"_4cc, unitPercent, opacity * 100.0));
        });
    });
}

int SetLayerVisible(unsigned char visible, int layer)
{
    return RunHostAction([&] { PlayOnLayer(visible ? "Shw "_4cc : "Hd  "_4cc, layer); });
}

int SetTargetLayerID(int layer, bool show)
{
    unsigned char visible = 1;
    // Visibility is read before anything is played, so a layer that cannot be read is not
    // selected.
    if (const int result = GetLayerVisible(visible, layer))
        return result;
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutLayerReference(descriptor, "null"_4cc, layer);
        PlaySilent("slct"_4cc, descriptor);
        // The same descriptor serves a second event, since both need only the layer under 'null'.
        // A layer that was already visible gets no 'Shw '.
        if (show && !visible)
            PlaySilent("Shw "_4cc, descriptor);
    });
}

int SelectSingleLayer(int layer)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutLayerReference(descriptor, "null"_4cc, layer);
        // 'MkVs' false selects the layer without making it visible. With no selection modifier,
        // the layer replaces the current selection.
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "MkVs"_4cc, Boolean{false}));
        PlaySilent("slct"_4cc, descriptor);
    });
}

int SelectLayer(int layer, bool add)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutLayerReference(descriptor, "null"_4cc, layer);
        const DescriptorKeyID modifier = StringID("selectionModifier");
        // The modifier changes the existing selection instead of replacing it: true adds the
        // layer, false takes it out and leaves the others selected.
        const DescriptorEnumID value = StringID(add ? "addToSelection" : "removeFromSelection");
        const DescriptorEnumTypeID type = StringID("selectionModifierType");
        ThrowIfError(CallHost(Desc().PutEnumerated, descriptor.get(), modifier, type, value));
        PlaySilent("slct"_4cc, descriptor);
    });
}

int NewLayer(const char* name)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef reference;
        ThrowIfError(CallHost(Ref().PutClass, reference.get(), kLayer));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, reference.get()));
        // Without a name no 'Usng' object is sent at all, and the host names the layer itself.
        if (name) {
            AutoDesc object;
            ThrowIfError(CallHost(Desc().PutString, object.get(), "Nm  "_4cc, name));
            ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "Usng"_4cc, kLayer, object.get()));
        }
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int DuplicateLayer(const char* name)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        // -1 stands for the current layer, so the layer to copy has to be selected first.
        PutLayerReference(descriptor, "null"_4cc, -1);
        if (name)
            ThrowIfError(CallHost(Desc().PutString, descriptor.get(), "Nm  "_4cc, name));
        ThrowIfError(CallHost(Desc().PutInteger, descriptor.get(), "Vrsn"_4cc, int32_t{2}));
        PlaySilent("Dplc"_4cc, descriptor);
    });
}

int DeleteLayer(int layer)
{
    return RunHostAction([&] { PlayOnLayer("Dlt "_4cc, layer); });
}

int DeleteCurrentLayer()
{
    return DeleteLayer(-1);
}

int RasterizeLayer()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        PutLayerReference(descriptor, "null"_4cc, -1);
        PlaySilent(StringID("rasterizeLayer"), descriptor);
    });
}

int BringToFront(int layer)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoRef front;
        PutLayerReference(descriptor, "null"_4cc, layer);
        // The destination is a position in the stack, the ordinal 'Frnt', and not another layer's
        // id.
        ThrowIfError(CallHost(Ref().PutEnumerated, front.get(), kLayer, "Ordn"_4cc, "Frnt"_4cc));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "T   "_4cc, front.get()));
        PlaySilent("move"_4cc, descriptor);
    });
}

int MoveLayer(int dx, int dy)
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        AutoDesc offset;
        PutLayerReference(descriptor, "null"_4cc, -1);
        // The move is relative, in pixels, with positive values to the right and down: dx -10 and
        // dy 5 shift the layer 10 left and 5 down.
        ThrowIfError(CallHost(Desc().PutUnitFloat, offset.get(), "Hrzn"_4cc, unitPixels, static_cast<double>(dx)));
        ThrowIfError(CallHost(Desc().PutUnitFloat, offset.get(), "Vrtc"_4cc, unitPixels, static_cast<double>(dy)));
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "T   "_4cc, "Ofst"_4cc, offset.get()));
        PlaySilent("move"_4cc, descriptor);
    });
}

int GroupLayers(const char* name)
{
    return RunHostAction([&] {
        RequireName(name);
        AutoDesc descriptor;
        AutoRef section;
        AutoRef from;
        AutoDesc object;
        const DescriptorClassID sectionClass = StringID("layerSection");
        ThrowIfError(CallHost(Ref().PutClass, section.get(), sectionClass));
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "null"_4cc, section.get()));
        // The group is made from the target layers, so its future members have to be selected
        // beforehand, for example with SelectSingleLayer and then SelectLayer.
        PutTargetLayer(from);
        ThrowIfError(CallHost(Desc().PutReference, descriptor.get(), "From"_4cc, from.get()));
        ThrowIfError(CallHost(Desc().PutString, object.get(), "Nm  "_4cc, name));
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "Usng"_4cc, sectionClass, object.get()));
        PlaySilent("Mk  "_4cc, descriptor);
    });
}

int StampVisible()
{
    return RunHostAction([&] {
        AutoDesc descriptor;
        // 'Dplc' true puts the merged picture into a layer of its own and keeps the visible
        // layers; without it they would be merged together.
        ThrowIfError(CallHost(Desc().PutBoolean, descriptor.get(), "Dplc"_4cc, Boolean{true}));
        ThrowIfError(CallHost(Desc().PutString, descriptor.get(), "Nm  "_4cc, "jfdljaf"));
        PlaySilent("MrgV"_4cc, descriptor);
    });
}

int LayerFromBackground()
{
    return RunHostAction([&] {
        // The background's name, kept as the host's text.
        AutoDesc nameResult(AutoDesc::Start::Empty);
        // Layer 0 is the background here. Its name is read before the change and handed back in
        // the host's own ZString form, so it passes through no char buffer that could cut it or
        // change its encoding.
        GetLayerProperty(nameResult, "Nm  "_4cc, 0);
        static_cast<void>(HostActionSuites::ZString());  // had before the ZString it releases
        ZStringHolder name;
        ThrowIfError(CallHost(Desc().GetZString, nameResult.get(), "Nm  "_4cc, name.Receive()));

        AutoDesc descriptor;
        AutoDesc normal;
        AutoDesc named;
        PutLayerReference(descriptor, "null"_4cc, 0);
        ThrowIfError(CallHost(Desc().PutUnitFloat, normal.get(), "Opct"_4cc, unitPercent, 100.0));
        ThrowIfError(CallHost(Desc().PutEnumerated, normal.get(), "Md  "_4cc, "BlnM"_4cc, "Nrml"_4cc));
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "T   "_4cc, kLayer, normal.get()));
        ThrowIfError(CallHost(Desc().PutZString, named.get(), "Nm  "_4cc, name.get()));
        ThrowIfError(CallHost(Desc().PutObject, descriptor.get(), "T   "_4cc, kLayer, named.get()));
        PlaySilent("setd"_4cc, descriptor);
    });
}

int NewLayer(const char* name, int& newLayerID)
{
    // The lambda calls the overload with one argument; with newLayerID added it would call this
    // function again without end.
    return MakeLayerAndTakeID(newLayerID, [&] { return NewLayer(name); });
}

int DuplicateLayer(const char* name, int& newLayerID)
{
    return MakeLayerAndTakeID(newLayerID, [&] { return DuplicateLayer(name); });
}

int StampVisible(int& newLayerID)
{
    return MakeLayerAndTakeID(newLayerID, [] { return StampVisible(); });
}
