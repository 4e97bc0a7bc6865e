/*
 * Plays the host for filter and automation plug-ins: it keeps one document in a source and an
 * output cache, fills the FilterRecord the plug-in sees and drives the plug-in's selectors.
 * CreateDocument makes the caches, the caller fills the rows, and OpenDocument attaches them and
 * builds the record; LoadImage does all of this for a HostImage. During a filter run Advance moves
 * blocks between the document and the plug-in's buffers, and TakeResult stores the last block and
 * copies the image out. AdvanceState receives no emulator from the plug-in and works on
 * sCurrentEmulator.
 */
#include "PSEmulator.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "ActionDescriptor.h"
#include "ActionDescriptorSuite.h"
#include "BasicSuite.h"
#include "DocumentColourWorld.h"
#include "HostBuffers.h"
#include "HostHandles.h"
#include "HostProgress.h"
#include "HostSuites.h"
#include "HostUtilities.h"
#include "PSChannelPorts.h"
#include "PSColorServices.h"
#include "PSPlugin.h"
#include "PropertySuite.h"
#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

// Set by MakeCurrent to the emulator that AdvanceState acts on; not owned.
PSEmulator* sCurrentEmulator = nullptr;

constexpr int32_t kMaxSpace = 1073741824;
// Rows of a whole-document copy per strip.
constexpr int kEmulatorTransferMinRowsPerStrip = 32;

// The colour-services space of each image mode 0..11; -1 none.
constexpr std::array<int16_t, 12> kModeColorSpace = {-1, kColorSpaceGray, -1, kColorSpaceRGB, kColorSpaceCMYK,
                                                     kColorSpaceHSL, kColorSpaceHSB, -1, kColorSpaceGray,
                                                     kColorSpaceLab, -1, -1};

// Expresses an RGB colour with three equal components in the space of an image mode. Answers false
// when the mode is outside the table, has -1 there, or names a space ConvertColorSpace does not
// offer from RGB. The 16-bit modes 10, 11 and 13 are among those, and the caller then supplies its
// own value.
bool ConvertedColour(int32_t mode, uint8_t component, FilterColor& out)
{
    if (mode < 0 || mode >= static_cast<int32_t>(kModeColorSpace.size()) || kModeColorSpace[mode] < 0)
        return false;
    ColorServicesInfo info{};
    info.infoSize = sizeof(info);
    info.selector = kColorServicesConvertColor;
    info.sourceSpace = kColorSpaceRGB;
    info.resultSpace = kModeColorSpace[mode];
    for (int16_t& c : info.colorComponents)
        c = component;
    if (PSColorServices::ConvertColorSpace(info) != 0)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(info.colorComponents[i]);
    return true;
}

}  // namespace

PSEmulator::PSEmulator(void* platformData)
{
    HostSuites::Install();
    m_record.platformData = platformData;
    m_output.padding = kPaddingNone;
    // A new emulator becomes the current one at once, in place of whichever was current before.
    MakeCurrent();
}

PSEmulator::~PSEmulator()
{
    Clear();
    // Clear leaves these two handles alone because they outlast a document, so they are freed
    // here.
    HostHandles::Dispose(m_record.parameters);
    HostHandles::Dispose(m_descriptorParameters.descriptor);
    // The shared pointers are reset only while they still name this object, so that destroying it
    // does not disturb an emulator made current later.
    if (sCurrentEmulator == this)
        sCurrentEmulator = nullptr;
    if (HostEventTarget::Current() == this)
        HostEventTarget::SetCurrent(nullptr);
}

// Switches the three shared pointers together, so that advance requests, host events and monitor
// colours all go to the same emulator. The colour world may be null when no document is open.
void PSEmulator::MakeCurrent()
{
    sCurrentEmulator = this;
    HostEventTarget::SetCurrent(this);
    PSColorServices::UseDocumentColourWorld(m_colourWorld.get());
}

// Drops the open document. Images and shared rows are detached first and the caches released after
// them. The plug-in's parameters handle and descriptor parameters are not touched, so they carry
// over to the next document.
void PSEmulator::Clear()
{
    m_inBuffer.DisposeBuffer();
    m_outBuffer.DisposeBuffer();
    m_maskBuffer.DisposeBuffer();
    m_source.AttachCache(nullptr, false);
    m_output.AttachCache(nullptr, false);
    m_selection.AttachCache(nullptr, true);
    m_newSelection.AttachCache(nullptr, false);
    m_newSelectionCache.reset();
    m_selectionParams = PISelectionParams{};
    m_outputRows.Attach(nullptr, nullptr, false);
    m_layers.clear();
    m_targetLayer = 0;
    m_nextLayerID = 2;
    m_sourceCache.reset();
    m_outputCache.reset();
    HostHandles::Dispose(m_iccHandle);
    m_iccHandle = nullptr;
    DropColourWorld();
    m_hasSelection = false;
}

void PSEmulator::DropColourWorld()
{
    // PSColorServices keeps a plain pointer, so it is withdrawn before the object is freed, and
    // only if it is this emulator's: another emulator's colour world may be in use.
    if (m_colourWorld && PSColorServices::DocumentColourWorldInUse() == m_colourWorld.get())
        PSColorServices::UseDocumentColourWorld(nullptr);
    m_colourWorld.reset();
}

void PSEmulator::AttachDocument()
{
    m_source.AttachCache(m_sourceCache.get(), false);
    // The output goes through m_outputRows, which CreateDocument gave both caches, while the
    // source image and the selection use the source cache directly.
    m_output.AttachSharedRows(&m_outputRows, m_outputCache.get());
    m_output.padding = kPaddingNone;
    m_selection.AttachCache(m_hasSelection ? m_sourceCache.get() : nullptr, true);
}

// Makes empty caches for a document of the given size. The refusals before Clear leave an already
// open document as it was; a failure after it leaves no document. Either way m_errorMessage says
// why.
OSErr PSEmulator::CreateDocument(int32_t mode, int32_t width, int32_t height, bool withSelection)
{
    m_errorMessage.clear();
    char text[256];
    const int32_t planes = HostImage::PlanesOfMode(mode);
    if (planes == 0) {
        std::snprintf(text, sizeof text,
                      "image mode %d is not supported: grey, RGB or CMYK at 8 or 16 bits a channel", mode);
        m_errorMessage = text;
        return kLoadUnsupportedMode;
    }
    if (width <= 0 || height <= 0) {
        m_errorMessage = "the image has no pixels";
        return kLoadFailed;
    }
    if (height > ZarvelPSImageCache::kMaxRows) {
        std::snprintf(text, sizeof text, "the image is %d x %d pixels: at most %d rows can be held", width, height,
                      ZarvelPSImageCache::kMaxRows);
        m_errorMessage = text;
        return kLoadOutOfMemory;
    }
    Clear();
    try {
        m_hasSelection = withSelection;
        m_sourceCache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
        m_outputCache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
        const int32_t bytes = HostImage::SampleBytesOfMode(mode);
        // Both caches get the same geometry, including room for a mask when there is a selection.
        for (ZarvelPSImageCache* cache : {m_sourceCache.get(), m_outputCache.get()}) {
            if (cache->Create(mode, width, height, bytes, planes, 0, m_hasSelection, 0) != 0) {
                std::snprintf(text, sizeof text, "the image of %d x %d pixels does not fit in memory", width, height);
                m_errorMessage = text;
                Clear();
                return kLoadOutOfMemory;
            }
        }
        m_outputRows.Attach(m_sourceCache.get(), m_outputCache.get(), false);
        // The unit and resolutions are placeholders until OpenDocument supplies the file's own.
        m_info = DocumentInfo{mode, planes, bytes, width, height, 1, 72.0, 72.0};
    } catch (const std::bad_alloc&) {
        Clear();
        m_errorMessage = "out of memory while opening the image";
        return kLoadOutOfMemory;
    }
    return 0;
}

uint8_t* PSEmulator::DocumentRow(int32_t y) const
{
    // The cache is not tested, so a document must have been created first.
    return m_sourceCache->GetData(y);
}

uint8_t* PSEmulator::DocumentMaskRow(int32_t y) const
{
    // Without a selection there is no mask row, and the answer is null.
    return m_hasSelection ? m_sourceCache->GetMask(y) : nullptr;
}

// Completes a document whose caches CreateDocument has made. The record is built last because it
// takes the size and resolutions from m_info and the profile handle made here.
void PSEmulator::OpenDocument(int32_t resolutionUnit, double hResolution, double vResolution,
                              const std::vector<uint8_t>& iccProfile)
{
    m_info.resolutionUnit = resolutionUnit;
    m_info.hResolution = hResolution;
    m_info.vResolution = vResolution;
    m_iccProfile = iccProfile;
    HostHandles::Dispose(m_iccHandle);
    m_iccHandle = m_iccProfile.empty() ? nullptr : HostHandles::NewWithBytes(m_iccProfile.data(), m_iccProfile.size());
    DropColourWorld();
    m_colourWorld = std::make_unique<DocumentColourWorld>(m_iccProfile);
    // An emulator that is not current leaves the shared pointer alone; its next MakeCurrent
    // installs the new colour world.
    if (sCurrentEmulator == this)
        PSColorServices::UseDocumentColourWorld(m_colourWorld.get());
    AttachDocument();
    BuildFilterRecord();
}

OSErr PSEmulator::LoadImage(const HostImage& image)
{
    // Negative sizes count as zero and the product is taken in 64 bits, so a malformed size cannot
    // overflow the comparison below.
    const int64_t pixels = int64_t{std::max(image.width, 0)} * std::max(image.height, 0);
    const size_t samples = image.SampleBytes() == 2 ? image.pixels16.size() : image.pixels8.size();
    // The sample counts must match exactly, because the rows are copied below without further
    // bounds checks. A mode with no planes skips this test so that CreateDocument can name the
    // unsupported mode instead.
    if (image.Planes() != 0 &&
        (samples != static_cast<uint64_t>(pixels * image.Planes()) ||
         (!image.selection.empty() && image.selection.size() != static_cast<uint64_t>(pixels)))) {
        m_errorMessage = "the image's size does not match its samples";
        return kLoadFailed;
    }
    if (const OSErr created = CreateDocument(image.mode, image.width, image.height, !image.selection.empty()))
        return created;
    const size_t rowSamples = static_cast<size_t>(image.width) * m_info.planes;
    (void)ZarvelParallel::ForRows(image.height, kEmulatorTransferMinRowsPerStrip, [&](int firstRow, int endRow) {
        // Each strip writes only its own rows, so the strips can run side by side. 16-bit samples
        // change range on the way in, and TakeResult changes them back.
        for (int32_t y = firstRow; y < endRow; ++y) {
            uint8_t* row = DocumentRow(y);
            if (m_info.planeBytes == 2) {
                const uint16_t* from = image.pixels16.data() + rowSamples * y;
                std::transform(from, from + rowSamples, reinterpret_cast<uint16_t*>(row), HostSampleFromFile);
            } else {
                std::memcpy(row, image.pixels8.data() + rowSamples * y, rowSamples);
            }
            if (m_hasSelection)
                std::memcpy(DocumentMaskRow(y), image.selection.data() + size_t(image.width) * y, image.width);
        }
    });
    OpenDocument(image.resolutionUnit, image.hResolution, image.vResolution, image.iccProfile);
    return 0;
}

// One more Advance stores the block still in the output buffer. Without a document there is
// nothing to finish, and the load error is returned.
OSErr PSEmulator::FinishResult()
{
    return m_outputCache ? Advance() : kLoadFailed;
}

const uint8_t* PSEmulator::ResultRow(int32_t y) const
{
    // Call FinishResult first, so that the plug-in's last block is already among the rows.
    return m_outputRows.Read(y);
}

OSErr PSEmulator::TakeResult(HostImage& image)
{
    if (const OSErr finished = FinishResult())
        return finished;
    // The caller's image is replaced only once the result is finished. If memory then runs out, it
    // is left with its description set but its samples incomplete.
    image = HostImage{};
    image.mode = m_info.mode;
    image.width = m_info.width;
    image.height = m_info.height;
    image.resolutionUnit = m_info.resolutionUnit;
    image.hResolution = m_info.hResolution;
    image.vResolution = m_info.vResolution;
    image.iccProfile = m_iccProfile;
    const size_t rowSamples = static_cast<size_t>(m_info.width) * m_info.planes;
    try {
        if (m_info.planeBytes == 2)
            image.pixels16.resize(rowSamples * m_info.height);
        else
            image.pixels8.resize(rowSamples * m_info.height);
        if (m_hasSelection)
            image.selection.resize(size_t(m_info.width) * m_info.height);
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
    (void)ZarvelParallel::ForRows(m_info.height, kEmulatorTransferMinRowsPerStrip, [&](int firstRow, int endRow) {
        for (int32_t y = firstRow; y < endRow; ++y) {
            const uint8_t* row = ResultRow(y);
            if (m_info.planeBytes == 2) {
                const auto* from = reinterpret_cast<const uint16_t*>(row);
                std::transform(from, from + rowSamples, image.pixels16.data() + rowSamples * y, FileSampleFromHost);
            } else {
                std::memcpy(image.pixels8.data() + rowSamples * y, row, rowSamples);
            }
            if (m_hasSelection)
                std::memcpy(image.selection.data() + size_t(m_info.width) * y, m_outputRows.ReadMask(y),
                            m_info.width);
        }
    });
    // Layers are composed after the parallel copy has ended, when the image holds all its rows.
    ComposeLayers(image);
    return 0;
}

// Gives a resolution as 16.16 pixels per inch. Unit 1 is already per inch and unit 2 is per
// centimetre: 100 becomes 254, stored as 254 * 65536 = 16646144. Another unit gives 72, and so
// does a value that is zero, negative or not a number, since each fails the test for being above
// zero.
Fixed PSEmulator::ResolutionFixed(double resolution) const
{
    double perInch = 0;
    switch (m_info.resolutionUnit) {
    case 1: perInch = resolution; break;
    case 2: perInch = resolution * 2.54; break;
    default: return HostUtilities::Long2Fixed(72);
    }
    // A file's resolution may be anything; 16.16 holds below 32768.
    if (!(perInch > 0))
        return HostUtilities::Long2Fixed(72);
    // The cap comes before the cast because converting a double beyond the range of a 32-bit
    // integer is undefined.
    return static_cast<Fixed>(std::min(perInch * 65536 + 0.5, 2147483647.0));
}

// Answers from the horizontal resolution alone and, unlike ResolutionFixed, passes a zero or
// negative value through.
double PSEmulator::ResolutionPerInch() const
{
    switch (m_info.resolutionUnit) {
    case 1: return m_info.hResolution;
    case 2: return m_info.hResolution * 2.54;
    default: return 72.0;
    }
}

void PSEmulator::BuildFilterRecord()
{
    // The record is rebuilt from blank so that nothing of the last document lingers. These two
    // fields belong to the emulator and not to the document, so they are saved and put back.
    void* platformData = m_record.platformData;
    Handle parameters = m_record.parameters;
    m_record = FilterRecord{};
    m_record.platformData = platformData;
    m_record.parameters = parameters;

    // Rectangles run top, left, bottom, right and points are vertical first, hence height before
    // width here and in imageSize.
    const VRect bounds{0, 0, m_info.height, m_info.width};
    m_record.abortProc = TestAbort;
    m_record.progressProc = UpdateProgress;
    m_record.imageSize = VPoint{m_info.height, m_info.width};
    m_record.planes = m_info.planes;
    m_record.filterRect = bounds;
    m_record.background = RGBColor{65535, 65535, 65535};
    m_record.foreground = RGBColor{0, 0, 0};
    m_record.maxSpace = kMaxSpace;
    m_record.inHiPlane = m_info.planes - 1;
    m_record.outHiPlane = m_info.planes - 1;
    if (!ConvertedColour(m_info.mode, 255, m_record.backColor))
        std::memset(m_record.backColor, 0, sizeof m_record.backColor);
    if (!ConvertedColour(m_info.mode, 0, m_record.foreColor))
        std::memset(m_record.foreColor, 0, sizeof m_record.foreColor);
    m_record.hostSig = kHostSignature;
    m_record.imageMode = m_info.mode;
    m_record.imageHRes = ResolutionFixed(m_info.hResolution);
    m_record.imageVRes = ResolutionFixed(m_info.vResolution);
    m_record.wholeSize = m_record.imageSize;
    // The record's fields are pointers to non-const, so const is cast away from the host's tables
    // here and below.
    m_record.bufferProcs = const_cast<BufferProcs*>(&HostBuffers::Procs());
    m_record.displayPixels = DisplayPixels;
    m_record.handleProcs = const_cast<HandleProcs*>(&HostHandles::Procs());
    m_record.filterCase = m_hasSelection ? kFilterCaseFlatImageWithSelection : kFilterCaseFlatImageNoSelection;
    m_record.haveMask = m_hasSelection;
    m_record.dummyPlaneValue = -1;
    m_record.advanceState = AdvanceState;
    m_record.supportsPadding = true;
    m_record.inputPadding = kPaddingError;
    m_record.outputPadding = kPaddingError;
    m_record.maskPadding = kPaddingError;
    m_record.samplingSupport = 1;
    m_record.inputRate = HostUtilities::Long2Fixed(1);
    m_record.maskRate = HostUtilities::Long2Fixed(1);
    m_record.colorServices = ColorServices;
    m_record.inLayerPlanes = m_info.planes;
    m_record.propertyProcs = const_cast<PropertyProcs*>(&PropertySuite::Procs());
    // This and the document and big-document pointers lead into the emulator itself, so it must
    // stay at the same address while a plug-in can use the record.
    m_record.descriptorParameters = &m_descriptorParameters;
    m_record.channelPortProcs = const_cast<ChannelPortProcs*>(&PSChannelPorts::Procs());
    m_record.documentInfo = &m_documentDesc;
    m_record.sSPBasic = BasicSuite::Procs();
    m_record.plugInRef = reinterpret_cast<SPPluginRef>(const_cast<PSEntryPoint*>(m_entry));
    m_record.depth = m_info.planeBytes * 8;
    m_record.iCCprofileData = m_iccHandle;
    m_record.iCCprofileSize = static_cast<int32_t>(m_iccProfile.size());
    m_record.bigDocumentData = &m_bigDocument;

    m_bigDocument = BigDocumentStruct{};
    m_bigDocument.imageSize32 = m_record.imageSize;
    m_bigDocument.wholeSize32 = m_record.wholeSize;

    // All channel slots are filled, but only as many as the document has planes are linked. With
    // three planes, slot 0 leads to 1, 1 to 2, and 2 ends the list.
    const int32_t described = std::min<int32_t>(m_info.planes, static_cast<int32_t>(m_channels.size()));
    for (int32_t i = 0; i < static_cast<int32_t>(m_channels.size()); ++i) {
        // Read ports show the source and write ports the output, so reading through a channel's
        // read port gives the original pixels even after the plug-in has written some.
        m_readPorts[i] = ChannelPortRecord{&m_source, i};
        m_writePorts[i] = ChannelPortRecord{&m_output, i};
        ReadChannelDesc& c = m_channels[i];
        c = ReadChannelDesc{};
        c.next = i + 1 < described ? &m_channels[i + 1] : nullptr;
        c.port = reinterpret_cast<PIChannelPort>(&m_readPorts[i]);
        c.bounds = bounds;
        c.depth = m_record.depth;
        c.target = true;
        c.shown = true;
        c.channelType = m_info.mode == kImageModeRGB ? 1 + i : 4 + i;
        c.writePort = reinterpret_cast<PIChannelPort>(&m_writePorts[i]);
    }
    m_documentDesc = ReadImageDocumentDesc{};
    m_documentDesc.imageMode = m_info.mode;
    m_documentDesc.depth = m_record.depth;
    m_documentDesc.bounds = bounds;
    m_documentDesc.hResolution = m_record.imageHRes;
    m_documentDesc.vResolution = m_record.imageVRes;
    m_documentDesc.targetCompositeChannels = described ? &m_channels[0] : nullptr;
    m_documentDesc.mergedCompositeChannels = m_documentDesc.targetCompositeChannels;
}

bool PSEmulator::StillToGo() const
{
    // A plug-in ends its run by emptying both rectangles; one that is not empty asks for another
    // round. The mask rectangle has no say.
    return !HostUtilities::IsEmptyRect(m_record.inRect) || !HostUtilities::IsEmptyRect(m_record.outRect);
}

// Stores the block the plug-in has written, then loads the blocks its record now asks for and
// publishes their addresses and strides. Storing comes first because the buffers are reused and
// loading would overwrite the result. A failed step returns at once, with the record's input and
// output pointers not yet updated.
OSErr PSEmulator::Advance()
{
    if (!m_outputCache)
        return kFilterBadParameters;
    // What the plug-in wrote is kept before the buffers change.
    if (!m_outBuffer.IsEmpty())
        if (const OSErr e = CopyImageBlock(m_outBuffer, m_output))
            return e;

    // Each buffer is filled anew from the document; one as large as the
    // last request's serves again.
    FilterRecord& r = m_record;
    m_inBuffer.samplingRate = r.inputRate;
    m_inBuffer.padding = r.inputPadding;
    if (const OSErr e = m_inBuffer.AssignBufferFrom(m_source, r.inRect, r.inLoPlane, r.inHiPlane, m_source.planeBytes))
        return e;

    // Only the input and the mask take a sampling rate from the plug-in; the output's is fixed at
    // 0.
    m_outBuffer.samplingRate = 0;
    m_outBuffer.padding = r.outputPadding;
    // The output buffer is loaded from the output image, so pixels the plug-in leaves alone are
    // written back as they were.
    if (const OSErr e =
            m_outBuffer.AssignBufferFrom(m_output, r.outRect, r.outLoPlane, r.outHiPlane, m_output.planeBytes))
        return e;

    if (m_hasSelection) {
        m_maskBuffer.samplingRate = r.maskRate;
        m_maskBuffer.padding = r.maskPadding;
        // The mask is a single plane of one byte a sample, whatever the depth of the document.
        if (const OSErr e = m_maskBuffer.AssignBufferFrom(m_selection, r.maskRect, 0, 0, 1))
            return e;
        r.maskData = m_maskBuffer.Data();
        r.maskRowBytes = static_cast<int32_t>(m_maskBuffer.RowBytes());
    }

    // Published after every load, because a buffer that had to grow may have moved.
    r.inData = m_inBuffer.Data();
    r.inRowBytes = static_cast<int32_t>(m_inBuffer.RowBytes());
    r.outData = m_outBuffer.Data();
    r.outRowBytes = static_cast<int32_t>(m_outBuffer.RowBytes());
    // Counts the planes actually loaded: planes 0 to 2 give 3, and an empty buffer gives 0.
    r.inLayerPlanes = m_inBuffer.IsEmpty() ? 0 : m_inBuffer.hiPlane - m_inBuffer.loPlane + 1;
    r.outLayerPlanes = m_outBuffer.IsEmpty() ? 0 : m_outBuffer.hiPlane - m_outBuffer.loPlane + 1;
    r.inColumnBytes = static_cast<int32_t>(m_inBuffer.ColumnBytes());
    r.inPlaneBytes = m_inBuffer.planeBytes;
    r.outColumnBytes = static_cast<int32_t>(m_outBuffer.ColumnBytes());
    r.outPlaneBytes = m_outBuffer.planeBytes;
    return 0;
}

OSErr PSEmulator::AdvanceState()
{
    if (!sCurrentEmulator)
        return kFilterBadParameters;
    // The plug-in calls this through a plain function pointer, so these exceptions are turned into
    // status codes before they can travel through its code.
    try {
        return sCurrentEmulator->Advance();
    } catch (const HostStatus& status) {
        return status.code;
    } catch (const std::bad_alloc&) {
        return kMemFullErr;
    }
}

// Sends one selector to the entry in m_entry, which the caller must have set. The result starts at
// 0, so a plug-in that writes nothing there counts as successful. m_data is passed by address and
// keeps the plug-in's own value from one selector to the next.
OSErr PSEmulator::RunSelector(int16_t selector, int16_t& pluginResult)
{
    m_selectorLog.push_back(selector);
    int16_t result = 0;
    PSPlugin::CallFilterPlugin(*m_entry, selector, &m_record, &m_data, &result);
    pluginResult = result;
    return result;
}

// Runs a filter through parameters, prepare, start, repeated continues and finish. When a result
// is asked for, the continue loop is skipped and the descriptor left by the plug-in is handed
// back. A failure returns kFilterCallFailed, with the underlying code in pluginResult. This
// emulator must be the current one, since AdvanceState works on sCurrentEmulator.
OSErr PSEmulator::CallFilterPlugin(const PSEntryPoint& entry, PIActionDescriptor* result,
                                   PIActionDescriptor descriptor, int32_t playOption, int16_t* pluginResult)
{
    const PSActionDescriptorProcs& d = ActionDescriptorSuite::Procs();
    // Remembered so that a call made from inside another plug-in's run can give the outer run its
    // entry back.
    const PSEntryPoint* previousEntry = m_entry;
    m_entry = &entry;
    m_record.plugInRef = reinterpret_cast<SPPluginRef>(const_cast<PSEntryPoint*>(&entry));
    // Freed before the struct is reset, or the old handle would be lost.
    HostHandles::Dispose(m_descriptorParameters.descriptor);
    m_descriptorParameters = PIDescriptorParameters{};
    m_descriptorParameters.playInfo = playOption;
    // A descriptor that cannot be turned into a handle is dropped, and the plug-in runs as if none
    // had been given.
    if (descriptor && d.AsHandle(descriptor, &m_descriptorParameters.descriptor) != kSPNoError)
        m_descriptorParameters.descriptor = nullptr;

    int16_t own = 0;
    OSErr status = 0;
    // Lives until the function returns, so it covers the finish selector too, but exists only when
    // the plug-in may show its dialog.
    std::optional<HostProgress::WindowsOpen> windowsOpen;
    if (playOption == kPlayOptionDisplay)
        windowsOpen.emplace();
    for (int16_t selector : {kFilterSelectorParameters, kFilterSelectorPrepare, kFilterSelectorStart}) {
        // The first selector to fail ends the sequence, and its code stays in own for the caller.
        if (RunSelector(selector, own) != 0) {
            status = kFilterCallFailed;
            break;
        }
    }
    if (status == 0 && !result) {
        while (StillToGo()) {
            // Each round first loads the blocks the last selector asked for, then lets the plug-in
            // work on them. An advance that fails takes the place of the plug-in's own code.
            const OSErr advanced = AdvanceState();
            if (advanced) {
                own = advanced;
            } else if (RunSelector(kFilterSelectorContinue, own) == 0) {
                continue;
            }
            status = kFilterCallFailed;
            break;
        }
    }
    // Stores the output of the last selector, and finish is sent even after a failure. An error
    // from this advance counts only if finish itself succeeds, and neither replaces an earlier
    // failure.
    const OSErr advanced = AdvanceState();
    int16_t finishOwn = 0;
    if (RunSelector(kFilterSelectorFinish, finishOwn) == 0 && advanced)
        finishOwn = advanced;

    if (result) {
        *result = nullptr;
        // Read after finish, so whatever the plug-in left there by its last selector is included.
        // No handle, or one that cannot be converted, gives a null result.
        if (m_descriptorParameters.descriptor &&
            d.HandleToDescriptor(m_descriptorParameters.descriptor, result) != kSPNoError)
            *result = nullptr;
    }
    if (status == 0 && finishOwn != 0) {
        status = kFilterCallFailed;
        own = finishOwn;
    }
    if (pluginResult)
        *pluginResult = status ? own : 0;
    // Without an earlier entry this one stays, so m_entry does not fall back to null after a first
    // run.
    m_entry = previousEntry ? previousEntry : &entry;
    return status;
}

SPErr PSEmulator::CallAutomationPlugin(const PSEntryPoint& entry, PIActionDescriptor* result,
                                       PIActionDescriptor descriptor, int32_t playOption)
{
    // The plug-in may call back into the host, so the shared pointers must name this emulator
    // before it starts.
    MakeCurrent();
    return CallAutomationEntry(entry, result, descriptor, playOption);
}

SPErr PSEmulator::CallAutomationEntry(const PSEntryPoint& entry, PIActionDescriptor* result,
                                      PIActionDescriptor descriptor, int32_t playOption)
{
    // The plug-in may free or replace the step's descriptor: it gets a copy,
    // and what it leaves there is the caller's result, or freed.
    PIActionParameters parameters{playOption, kRecordOptionNone,
                                  descriptor ? new ActionDescriptorRecord(*descriptor) : nullptr};
    PSActionsPlugInMessage message{};
    message.d.SPCheck = kSPCheckCode;
    message.d.self = reinterpret_cast<SPPluginRef>(const_cast<PSEntryPoint*>(&entry));
    message.d.basic = BasicSuite::Procs();
    message.actionParameters = &parameters;
    // Stands as the failure code when the plug-in refuses to reload and the action is never run.
    SPErr doIt = 1;
    if (PSPlugin::CallAutomationPlugin(entry, kSPAccessCaller, kSPAccessReloadSelector, &message) == 0) {
        doIt = PSPlugin::CallAutomationPlugin(entry, kPSPhotoshopCaller, kPSDoItSelector, &message);
        // Sent only after a successful reload; its result is ignored so that the action's own
        // result is the one returned.
        static_cast<void>(PSPlugin::CallAutomationPlugin(entry, kSPAccessCaller, kSPAccessUnloadSelector, &message));
    }
    // Ownership moves to the caller and the field becomes null, so the delete below has nothing
    // left to free.
    if (result)
        *result = std::exchange(parameters.descriptor, nullptr);
    delete parameters.descriptor;
    return doIt;
}

SPErr PSEmulator::CallEntryPoint(const PSEntryPoint& entry, PIActionDescriptor* result,
                                 PIActionDescriptor descriptor, int32_t playOption)
{
    if (entry.kind == kPluginKindFilter)
        return CallFilterPlugin(entry, result, descriptor, playOption);
    if (entry.kind == kPluginKindAutomation)
        return CallAutomationPlugin(entry, result, descriptor, playOption);
    // An entry that is neither a filter nor an automation plug-in fails with 1.
    return 1;
}

SPErr PSEmulator::RunFilterPlugin(const PSPlugin& plugin)
{
    // A plug-in without a filter entry fails with 1. Otherwise it runs with its dialog allowed, no
    // descriptor, and no result asked for, so the pixels are processed.
    const PSEntryPoint* entry = plugin.GetEntryPoint(kPluginKindFilter);
    return entry ? CallFilterPlugin(*entry, nullptr, nullptr, kPlayOptionDisplay) : 1;
}

SPErr PSEmulator::RunAutomationPlugin(const PSPlugin& plugin)
{
    const PSEntryPoint* entry = plugin.GetEntryPoint(kPluginKindAutomation);
    return entry ? CallAutomationPlugin(*entry, nullptr, nullptr, kPlayOptionDisplay) : 1;
}

Boolean PSEmulator::TestAbort()
{
    // Cancellation is held by HostProgress and not by an emulator, so this works without a current
    // one.
    return HostProgress::Cancelled();
}

void PSEmulator::UpdateProgress(int32_t done, int32_t total)
{
    HostProgress::Update(done, total);
}

OSErr PSEmulator::ColorServices(ColorServicesInfo* info)
{
    return PSColorServices::ColorServices(info);
}
