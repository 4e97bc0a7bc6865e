// The emulated host's layers over the background: duplicated, shown,
// hidden, targeted, cleared where the document is selected, deleted, and
// composed over the document in the result.

#include <algorithm>
#include <cstring>

#include "ActionDescriptorSuite.h"
#include "PSEmulator.h"
#include "ZarvelPSImageCache.h"

namespace {

constexpr DescriptorEventID kLayerDuplicateEvent = ZarvelFourCC("Dplc");
constexpr DescriptorEventID kLayerDeleteEvent = ZarvelFourCC("Dlt ");
constexpr DescriptorEventID kLayerShowEvent = ZarvelFourCC("Shw ");
constexpr DescriptorEventID kLayerHideEvent = ZarvelFourCC("Hd  ");
// What the host answers for a layer that is not there.
constexpr SPErr kNoSuchLayer = -1728;

// The layer reference under 'null', or null when the event names no layer.
const ActionReferenceRecord* LayerOfEvent(PIActionDescriptor descriptor)
{
    PIActionReference target = nullptr;
    if (!descriptor || ActionDescriptorSuite::Procs().GetReference(descriptor, keyNull, &target) != kSPNoError ||
        !target || target->elements.empty() || target->elements.front().desiredClass != classLayer)
        return nullptr;
    return target;
}

} // namespace

// Turns a layer reference into an id, where 0 stands for the background. The first element of
// class layer decides: the enumerated target gives m_targetLayer, an identifier above 1 gives
// itself, and anything else leaves 0. False comes back just for an identifier above 1 that no
// layer has; 7 without a layer 7 is refused, while 1 means the background.
bool PSEmulator::FindLayer(const ActionReferenceRecord& reference, int32_t& id) const
{
    id = 0;
    for (const ActionReferenceElement& element : reference.elements) {
        if (element.desiredClass != classLayer)
            continue;
        if (element.form == formEnumerated && element.value == enumTarget) {
            id = m_targetLayer;
            return true;
        }
        if (element.form == formIdentifier && element.value > 1) {
            id = static_cast<int32_t>(element.value);
            return std::any_of(m_layers.begin(), m_layers.end(), [&](const Layer& l) { return l.id == id; });
        }
        return true;
    }
    return true;
}

PSEmulator::Layer* PSEmulator::LayerWithID(int32_t id)
{
    for (Layer& layer : m_layers)
        if (layer.id == id)
            return &layer;
    return nullptr;
}

// The return value tells whether the event was handled here, and status tells how it went. A
// missing layer is therefore true with kNoSuchLayer, while an event of another kind is false with
// status left at kSPNoError.
bool PSEmulator::PlayLayerEvent(DescriptorEventID event, PIActionDescriptor descriptor, SPErr& status)
{
    status = kSPNoError;
    const ActionReferenceRecord* reference = LayerOfEvent(descriptor);
    // This test has to come before the next one, which would turn away a delete without a layer
    // reference as not handled.
    if (event == kLayerDeleteEvent && !reference) {
        // The selected pixels of the target layer; the background keeps
        // its pixels.
        DeleteSelectedPixels();
        return true;
    }
    if (!reference || (event != kLayerDuplicateEvent && event != kLayerDeleteEvent && event != kLayerShowEvent &&
                       event != kLayerHideEvent && event != eventSelect))
        return false;
    int32_t id = 0;
    if (!FindLayer(*reference, id)) {
        status = kNoSuchLayer;
        return true;
    }
    switch (event) {
    case kLayerDuplicateEvent:
        status = DuplicateLayer(id);
        break;
    case kLayerDeleteEvent:
        status = DeleteLayer(id);
        break;
    // Selecting the background stores 0, which LayerWithID does not find, so a later clear changes
    // nothing.
    case eventSelect:
        m_targetLayer = id;
        break;
    default:
        // The background is always shown.
        if (Layer* layer = LayerWithID(id))
            layer->visible = event == kLayerShowEvent;
        break;
    }
    return true;
}

// Copies a layer, or the document when no layer has the id, and makes the copy the target. The
// pixels are built before the list, the next id or the target change, so a failed allocation
// leaves all three as they were.
SPErr PSEmulator::DuplicateLayer(int32_t id)
{
    if (!m_outputCache)
        return kNoSuchLayer;
    Layer copy;
    // The pointer leads into m_layers, so it must be done with before the insert below, which may
    // move the layers.
    if (const Layer* from = LayerWithID(id)) {
        copy.visible = from->visible;
        copy.opacity = from->opacity;
        copy.pixels = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
        if (copy.pixels->Create(from->pixels.get(), nullptr, 100) != 0)
            return kMemFullErr;
    } else {
        // The document as it stands, plug-ins' output included.
        copy.opacity.assign(size_t(m_info.width) * m_info.height, 255);
        copy.pixels = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
        if (copy.pixels->Create(m_info.mode, m_info.width, m_info.height, m_info.planeBytes, m_info.planes, 0, 0, 0) !=
            0)
            return kMemFullErr;
        // Samples are interleaved: 100 pixels of 3 planes at 2 bytes make a row of 600 bytes.
        // Copying row by row lets the cache and the result differ in stride.
        const size_t rowBytes = size_t(m_info.width) * m_info.planes * m_info.planeBytes;
        for (int32_t y = 0; y < m_info.height; ++y)
            std::memcpy(copy.pixels->GetData(y), ResultRow(y), rowBytes);
    }
    copy.id = m_nextLayerID++;
    m_targetLayer = copy.id;
    // A copy lies right above the layer it was made from.
    const auto above = std::find_if(m_layers.begin(), m_layers.end(), [&](const Layer& l) { return l.id == id; });
    // The list runs from bottom to top. With layers 2 and 3, a copy of 2 gives 2, 4, 3, and a copy
    // of the background, which is not in the list, goes first: 4, 2, 3.
    m_layers.insert(above == m_layers.end() ? m_layers.begin() : above + 1, std::move(copy));
    return kSPNoError;
}

SPErr PSEmulator::DeleteLayer(int32_t id)
{
    const auto layer = std::find_if(m_layers.begin(), m_layers.end(), [&](const Layer& l) { return l.id == id; });
    // The background is the document itself: it stays.
    if (layer == m_layers.end())
        return RefuseEvent(kLayerDeleteEvent);
    m_layers.erase(layer);
    // A deleted target hands over to the topmost remaining layer, or to the background when none
    // is left. Another layer's deletion leaves the target alone.
    if (m_targetLayer == id)
        m_targetLayer = m_layers.empty() ? 0 : m_layers.back().id;
    return kSPNoError;
}

// Clearing lowers the target layer's opacity and leaves its pixel values as they are. Without a
// selection, or with the background as target, nothing happens.
void PSEmulator::DeleteSelectedPixels()
{
    Layer* layer = LayerWithID(m_targetLayer);
    if (!layer || !m_hasSelection)
        return;
    for (int32_t y = 0; y < m_info.height; ++y) {
        const uint8_t* selected = m_sourceCache->GetMask(y);
        uint8_t* opacity = layer->opacity.data() + size_t(y) * m_info.width;
        // Opacity keeps its unselected share, and the 127 rounds to the nearest value: opacity 200
        // under mask 64 gives (200 * 191 + 127) / 255 = 150. Mask 255 gives 0, and mask 0 changes
        // nothing.
        for (int32_t x = 0; x < m_info.width; ++x)
            opacity[x] = static_cast<uint8_t>((opacity[x] * (255 - selected[x]) + 127) / 255);
    }
}

// Blends the visible layers into the image from the bottom up, so the image must already hold the
// document at the size and depth in m_info. The list order matters, as each layer is laid over the
// result of those before it.
void PSEmulator::ComposeLayers(HostImage& image) const
{
    const size_t rowSamples = size_t(m_info.width) * m_info.planes;
    for (const Layer& layer : m_layers) {
        if (!layer.visible)
            continue;
        for (int32_t y = 0; y < m_info.height; ++y) {
            const uint8_t* row = layer.pixels->GetData(y);
            const uint8_t* opacity = layer.opacity.data() + size_t(y) * m_info.width;
            for (size_t i = 0; i < rowSamples; ++i) {
                // Opacity has one byte per pixel, shared by its planes: with 3 planes, sample 7
                // belongs to pixel 2.
                const uint32_t a = opacity[i / m_info.planes];
                const size_t at = rowSamples * y + i;
                if (m_info.planeBytes == 2) {
                    uint16_t host = 0;
                    std::memcpy(&host, row + 2 * i, 2);
                    // Layer rows hold host samples and the image holds file samples, so the
                    // layer's sample is converted before the two are mixed. The weights add up to
                    // 255, so the sum stays within 32 bits even for 65535.
                    const uint32_t over = FileSampleFromHost(host);
                    image.pixels16[at] = static_cast<uint16_t>((over * a + image.pixels16[at] * (255 - a) + 127) / 255);
                } else {
                    // For example, 200 at opacity 51 over 100 gives (10200 + 20400 + 127) / 255 =
                    // 120.
                    image.pixels8[at] = static_cast<uint8_t>((row[i] * a + image.pixels8[at] * (255 - a) + 127) / 255);
                }
            }
        }
    }
}

PIActionDescriptor PSEmulator::NewLayerDescriptor(const Layer& layer) const
{
    const PSActionDescriptorProcs& descriptors = ActionDescriptorSuite::Procs();
    PIActionDescriptor d = nullptr;
    if (descriptors.Make(&d) != kSPNoError)
        return nullptr;
    const std::string name = "Layer " + std::to_string(layer.id);
    static_cast<void>(descriptors.PutString(d, ZarvelFourCC("Nm  "), name.c_str()));
    static_cast<void>(descriptors.PutBoolean(d, ZarvelFourCC("Vsbl"), layer.visible));
    // A fixed value: the layer's own opacity is held per pixel and is not summed up here.
    static_cast<void>(descriptors.PutInteger(d, ZarvelFourCC("Opct"), 100));
    static_cast<void>(descriptors.PutInteger(d, ZarvelFourCC("LyrI"), layer.id));
    static_cast<void>(descriptors.PutBoolean(d, ZarvelFourCC("Bckg"), false));
    return d;
}
