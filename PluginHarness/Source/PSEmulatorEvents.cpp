// The emulated host's own events (crop, image size), the routing of a
// plug-in's event to the entry that declared it, and the answers to the
// host queries.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "ActionControlSuite.h"
#include "ActionDescriptorSuite.h"
#include "HostUtilities.h"
#include "PSEmulator.h"
#include "PSEventKeys.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"

namespace {

using namespace PSEventKeys;

// Upper limit for either side in PlayEventImageSize. A crop does not test it, since a crop can
// only shrink the document.
constexpr int32_t kMaxImageSide = 30000;

const PSActionDescriptorProcs& D()
{
    return ActionDescriptorSuite::Procs();
}

// Adds a half, then lets the cast drop the fraction: 99.6 becomes 100.1 and then 100. The clamp
// comes before the cast because converting a double outside the int32_t range is undefined in C++.
int32_t Rounded(double value)
{
    return static_cast<int32_t>(std::clamp(value + 0.5, -2147483648.0, 2147483647.0));
}

// Each unit-float item of the descriptor, in order.
template <typename Visit>
void ForEachUnitFloat(PIActionDescriptor descriptor, Visit visit)
{
    uint32_t count = 0;
    // A descriptor whose count cannot be read is treated as empty: visit is not called and the
    // caller keeps its defaults.
    if (D().GetCount(descriptor, &count) != kSPNoError)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        DescriptorKeyID key = 0;
        DescriptorTypeID type = 0;
        // An item that cannot be read, or is of another type, is skipped without ending the walk,
        // so the items after it are still visited.
        if (D().GetKey(descriptor, i, &key) != kSPNoError || D().GetType(descriptor, key, &type) != kSPNoError ||
            type != typeUnitFloat)
            continue;
        DescriptorUnitID unit = 0;
        double value = 0;
        if (D().GetUnitFloat(descriptor, key, &unit, &value) == kSPNoError)
            visit(key, unit, value);
    }
}

// Bilinear sample of one plane at a fractional source position.
double Bilinear(const ZarvelPSImageCache& from, int32_t plane, double sy, double sx)
{
    // Floor, not truncation, so that -0.25 gives -1 and is clamped to row 0. The fraction is then
    // clamped to 0 too, which repeats the edge pixel. At the far edge y1 equals y0, with the same
    // effect. Enlarging 2 rows to 4 asks for -0.25, 0.25, 0.75 and 1.25: the first reads row 0
    // alone and the last row 1 alone.
    const int32_t y0 = std::clamp(static_cast<int32_t>(std::floor(sy)), 0, from.m_height - 1);
    const int32_t x0 = std::clamp(static_cast<int32_t>(std::floor(sx)), 0, from.m_width - 1);
    const int32_t y1 = std::min(y0 + 1, from.m_height - 1);
    const int32_t x1 = std::min(x0 + 1, from.m_width - 1);
    const double fy = std::clamp(sy - y0, 0.0, 1.0);
    const double fx = std::clamp(sx - x0, 0.0, 1.0);
    const int32_t planes = from.m_channels + from.m_extraChannels;
    auto at = [&](int32_t y, int32_t x) -> double {
        const uint8_t* row = from.GetData(y);
        // Samples are interleaved, so a pixel spans all its planes, the extra channels included.
        // The index counts samples, not bytes, which is why a 16-bit row is recast before
        // indexing.
        const int64_t i = int64_t{x} * planes + plane;
        return from.m_bytesPerChannel == 2 ? reinterpret_cast<const uint16_t*>(row)[i] : row[i];
    };
    const double top = at(y0, x0) + (at(y0, x1) - at(y0, x0)) * fx;
    const double bottom = at(y1, x0) + (at(y1, x1) - at(y1, x0)) * fx;
    return top + (bottom - top) * fy;
}

// Fills a new cache of another size from the old one: a crop copies the
// rows of the area at (top, left); a resize resamples the whole image
// (pixels bilinear, the selection by nearest pixel).
void FillResized(const ZarvelPSImageCache& from, ZarvelPSImageCache& to, bool resample, int32_t top, int32_t left,
                 bool withMask)
{
    const int32_t planes = from.m_channels + from.m_extraChannels;
    const size_t pixelBytes = static_cast<size_t>(planes) * from.m_bytesPerChannel;
    // Source pixels per target pixel, used by the resampling branch only.
    const double sy = double(from.m_height) / to.m_height;
    const double sx = double(from.m_width) / to.m_width;
    for (int32_t y = 0; y < to.m_height; ++y) {
        uint8_t* row = to.GetData(y);
        if (!resample) {
            // Nothing here checks bounds: the caller must pass an area lying wholly inside the old
            // cache. PlayEventCrop refuses other rectangles before it gets this far.
            std::memcpy(row, from.GetData(y + top) + left * pixelBytes, pixelBytes * to.m_width);
            // The selection holds one byte per pixel, so left is not scaled by pixelBytes. The old
            // cache may have no mask although withMask is set: TakeNewSelection raises the flag
            // before the plane exists and fills the new plane itself afterwards.
            if (withMask && from.GetMask(y + top) != nullptr)
                std::memcpy(to.GetMask(y), from.GetMask(y + top) + left, to.m_width);
            continue;
        }
        for (int32_t x = 0; x < to.m_width; ++x) {
            for (int32_t p = 0; p < planes; ++p) {
                // The half-pixel shifts map centre to centre, so the image does not drift towards
                // a corner. Reducing 4 columns to 2 gives sx = 2: column 0 samples position 0.5,
                // the mean of source columns 0 and 1, and column 1 samples 2.5, the mean of 2 and
                // 3.
                const double v = Bilinear(from, p, (y + 0.5) * sy - 0.5, (x + 0.5) * sx - 0.5);
                const int64_t i = int64_t{x} * planes + p;
                // The interpolated value lies between existing samples, so rounding by adding a
                // half cannot overflow: 255 becomes 255.5 and is cut back to 255.
                if (from.m_bytesPerChannel == 2)
                    reinterpret_cast<uint16_t*>(row)[i] = static_cast<uint16_t>(v + 0.5);
                else
                    row[i] = static_cast<uint8_t>(v + 0.5);
            }
            if (withMask && from.GetMask(0) != nullptr) {
                // Truncating the mapped centre picks the source pixel that contains it: from 4
                // rows to 2, rows 0 and 1 take source rows 1 and 3. The selection therefore keeps
                // only values it already had.
                const int32_t ny = std::min(static_cast<int32_t>((y + 0.5) * sy), from.m_height - 1);
                const int32_t nx = std::min(static_cast<int32_t>((x + 0.5) * sx), from.m_width - 1);
                to.GetMask(y)[x] = from.GetMask(ny)[nx];
            }
        }
    }
}

// 'Dplc' for a four-character code, the string id for one of the host's
// own ids, else the number.
std::string EventName(DescriptorEventID event)
{
    char text[64] = {};
    if (ActionControlSuite::Procs().TypeIDToStringID(event, text, sizeof text) == kSPNoError)
        return std::string("\"") + text + "\"";
    std::string code = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Bytes are taken from the highest down, so the code reads in its written order. One byte
        // outside printable ASCII abandons the code for the decimal number: 1000 has a zero top
        // byte and is shown as 1000.
        const char c = static_cast<char>((event >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E)
            return std::to_string(event);
        code += c;
    }
    return code + "'";
}

// Whether an event names a layer as its target: the host's one layer
// cannot be duplicated, deleted, hidden or shown. Other events it does not
// know (the channel and selection housekeeping round its own events) leave
// nothing to do: the host keeps the selection itself.
bool ActsOnALayer(PIActionDescriptor descriptor)
{
    PIActionReference target = nullptr;
    // Only the first element of the reference is looked at. A null descriptor, or one without a
    // target reference, counts as not acting on a layer, and PlayEvent then reports success for an
    // unknown event.
    return descriptor && D().GetReference(descriptor, keyNull, &target) == kSPNoError && target &&
           !target->elements.empty() && target->elements.front().desiredClass == classLayer;
}

}  // namespace

// Offers the event to PlayLayerEvent first, then to the host's own events, then to the plug-in
// entry that declared it. An event nobody claims succeeds without effect unless it targets a
// layer.
SPErr PSEmulator::PlayEvent(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                            int32_t playInfo)
{
    // Cleared before anything can fail, so the caller does not read a stale pointer after an
    // error.
    if (result)
        *result = nullptr;
    try {
        if (SPErr status = 0; PlayLayerEvent(event, descriptor, status))
            return status;
        switch (event) {
        // Both events end in ResizeDocument, which rebuilds the document's source and output
        // caches, so they are carried out only while m_layers is empty.
        case eventCrop: return m_layers.empty() ? PlayEventCrop(descriptor) : RefuseEvent(event);
        case eventImageSize: return m_layers.empty() ? PlayEventImageSize(descriptor) : RefuseEvent(event);
        case eventSelect:
        case eventRasterizeLayer: return kSPNoError;
        default: break;
        }
        const PSEntryPoint* entry = PSEntryPoint::GetEntryPointFromTypeID(event);
        if (!entry)
            return ActsOnALayer(descriptor) ? RefuseEvent(event) : kSPNoError;
        // Entries of other kinds skip the background check and the separate failure code, which
        // concern filters only.
        if (entry->kind != kPluginKindFilter)
            return CallEntryPoint(*entry, result, descriptor, playInfo);
        // The filter record carries the document's pixels: a filter meant
        // for a layer over it would change the wrong pixels.
        if (m_targetLayer != 0)
            return RefuseEvent(event, "it runs filters on the background only");
        // The player hears the filter's own failure, a cancel above all.
        int16_t own = 0;
        // The filter's code replaces the host's only when both are non-zero: status 5 with own 7
        // returns 7, status 5 with own 0 returns 5, and status 0 returns 0 whatever own holds.
        const OSErr status = CallFilterPlugin(*entry, result, descriptor, playInfo, &own);
        return status != 0 && own != 0 ? own : status;
    } catch (const HostStatus& status) {
        // Exceptions are turned into status codes here, because the caller expects an SPErr. The
        // plain new in ResizeDocument, for example, ends up as kMemFullErr when a crop or resize
        // runs out of memory.
        return status.code;
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
}

// Keeps the reason in m_errorMessage as well as in the log, and returns a code of its own so that
// a refusal can be told from a plug-in's failure.
SPErr PSEmulator::RefuseEvent(DescriptorEventID event, const char* why)
{
    m_errorMessage = "the host cannot carry out the event " + EventName(event) + " that a plug-in played: " + why;
    ZarvelErrors::LogEntry("PSEmulator> %s\n", m_errorMessage.c_str());
    return kEventNotCarriedOut;
}

// Builds a new pair of caches from the current output and swaps them in only when both are
// complete. With resample false, width and height must fit in the old document from (top, left);
// with resample true, top and left are not used.
OSErr PSEmulator::ResizeDocument(int32_t width, int32_t height, bool resample, int32_t top, int32_t left)
{
    // Tested before the buffers are disposed, so a refusal at this point changes nothing.
    if (height > ZarvelPSImageCache::kMaxRows)
        return kMemFullErr;
    m_inBuffer.DisposeBuffer();
    m_outBuffer.DisposeBuffer();
    m_maskBuffer.DisposeBuffer();
    ZarvelCacheRef resized = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
    if (resized->Create(m_info.mode, width, height, m_info.planeBytes, m_info.planes, 0, m_hasSelection, 0) != 0)
        return kMemFullErr;
    m_outputRows.OwnAll();
    // Reads the output cache, not the source, so the results of earlier filters are carried into
    // the resized document.
    FillResized(*m_outputCache, *resized, resample, top, left, m_hasSelection);
    // The changed document is what later plug-in calls read and write.
    ZarvelCacheRef source = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
    if (source->Create(resized.get(), nullptr, 100) != 0)
        return kMemFullErr;
    // The selection is copied row by row, so that the source and the output hold the same mask.
    if (m_hasSelection)
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(source->GetMask(y), resized->GetMask(y), width);
    // From here on the document changes. Each failure return lies above this line, so the old
    // caches and the size in m_info stay in place after an error, though the filter buffers are
    // already gone.
    m_sourceCache = std::move(source);
    m_outputCache = std::move(resized);
    // Has to follow the moves: it takes raw pointers from the members, which now hold the new
    // caches.
    m_outputRows.Attach(m_sourceCache.get(), m_outputCache.get(), true);
    m_info.width = width;
    m_info.height = height;
    // The old rectangles referred to the previous size and to buffers that have been disposed.
    m_record.inRect = m_record.outRect = m_record.maskRect = VRect{};
    // Both calls come after m_info has its new size, so that the document description and the
    // filter record are rebuilt for the new caches.
    AttachDocument();
    BuildFilterRecord();
    return 0;
}

// Prepares an empty grey channel of the document's size for a selection plug-in to write, and
// returns the parameters pointing to it. The whole chain lives in members, so the pointer outlasts
// the call, but the next call or a successful TakeNewSelection overwrites what it points to.
// Returns null without a document or when the channel cannot be created.
PISelectionParams* PSEmulator::NewSelectionParameters()
{
    if (!m_outputCache)
        return nullptr;
    ZarvelCacheRef channel = ZarvelCacheRef::Adopt(new (std::nothrow) ZarvelPSImageCache(0, false));
    if (!channel || channel->Create(ZarvelPSImageCache::kModeGray, m_info.width, m_info.height, 1, 1, 0, 0, 0) != 0)
        return nullptr;
    // Pixels the plug-in does not write stay 0 in the finished selection.
    for (int32_t y = 0; y < m_info.height; ++y)
        std::memset(channel->GetData(y), 0, static_cast<size_t>(m_info.width));
    // Replaces the channel of an earlier call, if its selection was never taken.
    m_newSelectionCache = std::move(channel);
    m_newSelection.AttachCache(m_newSelectionCache.get(), false);
    // The plug-in's port leads to this record, the record to m_newSelection, and that to the cache
    // attached above.
    m_newSelectionPort = ChannelPortRecord{&m_newSelection, 0};
    m_newSelectionChannel = WriteChannelDesc{};
    m_newSelectionChannel.port = reinterpret_cast<PIChannelPort>(&m_newSelectionPort);
    m_newSelectionChannel.bounds = VRect{0, 0, m_info.height, m_info.width};
    m_newSelectionChannel.depth = 8;
    m_newSelectionChannel.tileSize = VPoint{kSelectionTile, kSelectionTile};
    m_selectionParams = PISelectionParams{};
    m_selectionParams.documentInfo = &m_documentDesc;
    m_selectionParams.newSelection = &m_newSelectionChannel;
    m_selectionParams.channelPortProcs = const_cast<ChannelPortProcs*>(&PSChannelPorts::Procs());
    m_selectionParams.sSPBasic = m_record.sSPBasic;
    return &m_selectionParams;
}

// Makes the channel from NewSelectionParameters the document's selection. It can be taken once:
// after success the cache is gone, and a second call returns kParamErr until new parameters are
// made.
OSErr PSEmulator::TakeNewSelection()
{
    // The sizes differ if the document was cropped or resized after the channel was made; the row
    // copies below rely on equal widths and heights.
    if (!m_newSelectionCache || !m_outputCache || m_newSelectionCache->m_width != m_info.width ||
        m_newSelectionCache->m_height != m_info.height)
        return kParamErr;
    if (!m_hasSelection) {
        // The document is made anew with a selection plane, pixels kept.
        m_hasSelection = true;
        if (const OSErr e = ResizeDocument(m_info.width, m_info.height, false, 0, 0)) {
            m_hasSelection = false;
            AttachDocument();
            BuildFilterRecord();
            return e;
        }
    }
    // The output's plane too: a later crop or resize starts from it.
    for (int32_t y = 0; y < m_info.height; ++y)
        for (ZarvelPSImageCache* cache : {m_sourceCache.get(), m_outputCache.get()})
            if (uint8_t* mask = cache->GetMask(y))
                std::memcpy(mask, m_newSelectionCache->GetData(y), static_cast<size_t>(m_info.width));
    // Detached before the cache is released, so that m_newSelection does not keep a pointer to
    // freed memory.
    m_newSelection.AttachCache(nullptr, false);
    m_newSelectionCache.reset();
    m_selectionParams = PISelectionParams{};
    return 0;
}

// Without a document or a target object there is nothing to crop, and the event counts as done.
SPErr PSEmulator::PlayEventCrop(PIActionDescriptor descriptor)
{
    if (!m_outputCache)
        return kSPNoError;
    // Starts as the whole document, so a side that the descriptor leaves out stays at the
    // document's edge.
    VRect r{0, 0, m_info.height, m_info.width};
    DescriptorClassID classID = 0;
    PIActionDescriptor target = nullptr;
    if (!descriptor || D().GetObject(descriptor, keyTo, &classID, &target) != kSPNoError || !target)
        return kSPNoError;
    bool outside = false;
    if (classID == classRectangle) {
        ForEachUnitFloat(target, [&](DescriptorKeyID key, DescriptorUnitID unit, double value) {
            // Sides in other units are ignored and keep the document's edge.
            if (unit != unitPixels)
                return;
            const int32_t v = Rounded(value);
            switch (key) {
            // Each side is compared with the document's edge before replacing it. In a document
            // 100 wide, left 10 and right 60 crop to a width of 50, while right 120 sets outside.
            // The flag is only noted here and acted on after target has been freed.
            case keyTop: outside |= v < r.top; r.top = v; break;
            case keyLeft: outside |= v < r.left; r.left = v; break;
            case keyBottom: outside |= v > r.bottom; r.bottom = v; break;
            case keyRight: outside |= v > r.right; r.right = v; break;
            default: break;
            }
        });
    }
    static_cast<void>(D().Free(target));
    // A rectangle outside the document or turned inside out is refused.
    if (outside || HostUtilities::IsEmptyRect(r))
        return kSPBadParameterError;
    // A crop to the full area, or an object of another class, which leaves r untouched, ends here
    // without rebuilding the caches.
    if (r == VRect{0, 0, m_info.height, m_info.width})
        return kSPNoError;
    return ResizeDocument(r.right - r.left, r.bottom - r.top, false, r.top, r.left);
}

// Collects the resolution and both sides first and works out the new size afterwards, because a
// side in points needs the resolution and the items may come in any order.
SPErr PSEmulator::PlayEventImageSize(PIActionDescriptor descriptor)
{
    if (!m_outputCache || !descriptor)
        return kSPNoError;
    const int32_t width = m_info.width;
    const int32_t height = m_info.height;
    double resolution = 0;
    DescriptorUnitID widthUnit = 0, heightUnit = 0;
    double widthValue = 0, heightValue = 0;
    ForEachUnitFloat(descriptor, [&](DescriptorKeyID key, DescriptorUnitID unit, double value) {
        if (key == keyResolution)
            resolution = unit == unitResolution ? value : 0;
        else if (key == keyWidth)
            widthUnit = unit, widthValue = value;
        else if (key == keyHeight)
            heightUnit = unit, heightValue = value;
    });
    // Each side is worked out on its own, without keeping proportions. 800 pixels at 50 percent
    // give 400; 360 points at a resolution of 144 give 144 * 360 / 72 = 720 pixels. A side that is
    // missing, in another unit, or in points without a resolution keeps its current length.
    auto newSide = [resolution](int32_t current, DescriptorUnitID unit, double value) {
        switch (unit) {
        case unitPixels: return Rounded(value);
        case unitPercent: return Rounded(current * value / 100);
        case unitPoints: return resolution > 0 ? Rounded(resolution * value / 72) : current;
        default: return current;
        }
    };
    const int32_t newWidth = newSide(width, widthUnit, widthValue);
    const int32_t newHeight = newSide(height, heightUnit, heightValue);
    // A size out of range leaves the document as it is and still returns kSPNoError.
    if (newWidth < 1 || newHeight < 1 || newWidth > kMaxImageSide || newHeight > kMaxImageSide)
        return kSPNoError;
    if (newWidth == width && newHeight == height)
        return kSPNoError;
    if (const OSErr e = ResizeDocument(newWidth, newHeight, true, 0, 0))
        return e;
    if (resolution > 0) {
        // The event gives the resolution per inch, while resolutionUnit 2 stores it per
        // centimetre: 300 becomes about 118.11.
        const double r = m_info.resolutionUnit == 2 ? resolution / 2.54 : resolution;
        m_info.hResolution = m_info.vResolution = r;
        // ResizeDocument built the record with the old resolution, so it is built again.
        BuildFilterRecord();
    }
    return kSPNoError;
}

// Answers by the class of the reference with a newly made descriptor. The builders return null
// when there is no document or no descriptor can be made, and the status is still kSPNoError, so
// *result has to be tested as well.
SPErr PSEmulator::Get(PIActionDescriptor* result, const ActionReferenceRecord& reference)
{
    if (!result)
        return kActionFailed;
    switch (reference.desiredClass) {
    case classApplication: *result = NewApplicationDescriptor(); return kSPNoError;
    case classDocument: *result = NewDocumentDescriptor(); return kSPNoError;
    case classBackgroundLayer: *result = NewBackgroundLayerDescriptor(); return kSPNoError;
    case classLayer: {
        int32_t id = 0;
        if (!FindLayer(reference, id))
            return kActionFailed;
        // An id without an entry in m_layers stands for the background.
        const Layer* layer = LayerWithID(id);
        *result = layer ? NewLayerDescriptor(*layer) : NewBackgroundLayerDescriptor();
        return kSPNoError;
    }
    case classChannel: *result = NewTargetChannelDescriptor(); return kSPNoError;
    default: return kActionFailed;
    }
}

namespace {

// The mode's group: 0 CMYK, 1 RGB, 2 grey, 3 other.
int ModeGroup(int32_t mode)
{
    switch (mode) {
    case 4:
    case 13: return 0;
    case 3:
    case 11: return 1;
    case 1:
    case 10: return 2;
    default: return 3;
    }
}

DescriptorEnumID ModeEnum(int32_t mode)
{
    // Indexed by ModeGroup, so the order must match its numbers, as must the tables in
    // NewTargetChannelDescriptor. Group 3 gives 0.
    constexpr DescriptorEnumID kModes[] = {ZarvelFourCC("ECMY"), ZarvelFourCC("RGBC"), ZarvelFourCC("Gryc"), 0};
    return kModes[ModeGroup(mode)];
}

constexpr DescriptorKeyID keyMode = ZarvelFourCC("Md  ");

}  // namespace

PIActionDescriptor PSEmulator::NewApplicationDescriptor() const
{
    PIActionDescriptor d = nullptr;
    if (D().Make(&d) == kSPNoError) {
        // Results of the Put calls are dropped here and in the builders below: a failed one leaves
        // its item out rather than losing the whole descriptor.
        static_cast<void>(D().PutString(d, ZarvelFourCC("HstN"), "Harbrix"));
        ActionControlSuite::PutHostVersion(d);
    }
    return d;
}

PIActionDescriptor PSEmulator::NewDocumentDescriptor() const
{
    PIActionDescriptor d = nullptr;
    // The planes are tested before Make, so no descriptor is created only to be abandoned when
    // there is no document.
    if (m_info.planes == 0 || D().Make(&d) != kSPNoError)
        return nullptr;
    const double resolution = ResolutionPerInch();
    if (!m_documentName.empty())
        static_cast<void>(D().PutString(d, ZarvelFourCC("Ttl "), m_documentName.c_str()));
    static_cast<void>(D().PutEnumerated(d, keyMode, keyMode, ModeEnum(m_info.mode)));
    const int group = ModeGroup(m_info.mode);
    // Bits per channel: 2 bytes give 16. Modes outside the three known groups report 0.
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("Dpth"), group == 3 ? 0 : m_info.planeBytes * 8));
    static_cast<void>(D().PutUnitFloat(d, ZarvelFourCC("Rslt"), unitResolution, resolution));
    // Pixels to points, the reverse of the conversion in PlayEventImageSize: 720 pixels at 144 per
    // inch give 360 points.
    static_cast<void>(D().PutUnitFloat(d, ZarvelFourCC("Wdth"), unitPoints, m_info.width * 72.0 / resolution));
    static_cast<void>(D().PutUnitFloat(d, ZarvelFourCC("Hght"), unitPoints, m_info.height * 72.0 / resolution));
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("NmbO"), m_info.planes));
    // Counts m_layers only, so a document with just its background reports 0.
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("NmbL"), static_cast<int32_t>(m_layers.size())));
    // The key is present only when there is a selection; its absence means none.
    if (m_hasSelection)
        static_cast<void>(D().PutBoolean(d, ZarvelFourCC("fsel"), true));
    return d;
}

PIActionDescriptor PSEmulator::NewBackgroundLayerDescriptor() const
{
    PIActionDescriptor d = nullptr;
    if (m_info.planes == 0 || D().Make(&d) != kSPNoError)
        return nullptr;
    static_cast<void>(D().PutString(d, ZarvelFourCC("Nm  "), "Background"));
    static_cast<void>(D().PutBoolean(d, ZarvelFourCC("Vsbl"), true));
    static_cast<void>(D().PutEnumerated(d, keyMode, keyMode, ModeEnum(m_info.mode)));
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("Opct"), 100));
    // The same 0 that m_targetLayer holds when the background is the target.
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("LyrI"), 0));
    static_cast<void>(D().PutBoolean(d, ZarvelFourCC("Bckg"), true));
    return d;
}

PIActionDescriptor PSEmulator::NewTargetChannelDescriptor() const
{
    PIActionDescriptor d = nullptr;
    if (m_info.planes == 0 || D().Make(&d) != kSPNoError)
        return nullptr;
    // Both tables are indexed by ModeGroup. The count comes from the mode and not from
    // m_info.planes, so further planes in the document do not change it.
    constexpr const char* kNames[] = {"CMYK", "RGB", "Gray", ""};
    constexpr int32_t kCounts[] = {4, 3, 1, 0};
    const int group = ModeGroup(m_info.mode);
    static_cast<void>(D().PutString(d, ZarvelFourCC("ChnN"), kNames[group]));
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("ItmI"), 0));
    static_cast<void>(D().PutInteger(d, ZarvelFourCC("Cnt "), kCounts[group]));
    static_cast<void>(D().PutBoolean(d, ZarvelFourCC("Vsbl"), true));
    return d;
}
