/*
 * Drives a library, loaded at run time, through the analysis and then the render of one image, a
 * strip of rows at a time. An image cache or tile is first reduced to a plain Image description,
 * which the strip walk and the block records read. Init analyses once and leaves the result behind
 * m_codecHandle; Render needs that handle and may run again with another strength. The library
 * calls go through thunks that check the bound pointer, and their codes decide whether the next
 * step runs. The analysis must keep its order: set-up, default parameters, blocks, post-analysis,
 * processing.
 */
#include "KVDravik.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <vector>

#include "KVIdentifiers.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelImageTile.h"
#include "ZarvelImageUtils.h"
#include "ZarvelMemoryAllocator.h"
#include "ZarvelMemoryHeadroom.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelRowImage.h"
#include "ZarvelUninitialisedAllocator.h"

namespace {

// -1 unknown, 0 failed, 1 bound: the filter bundle's library, for the tone
// pane's switch and so that a missing library is logged once per process.
std::atomic<int> sBundleLibraryState{-1};

// Two values count as success: the library's DRV_SUCCESS and plain 0. The 0 is needed because
// ForEachStrip ends with it and its result is chained into the same checks as the library's codes.
bool Succeeded(int32_t result)
{
    return result == DRV_SUCCESS || result == 0;
}

// The rows contiguous rows from first of an image, as the depth
// conversions see them.
ZarvelRowImage StripRows(const KVDravik::Image& image, int rows, unsigned char* first)
{
    // Built from a pointer to the first row wanted, so a worker can describe just its share of a
    // strip by passing an advanced pointer and a smaller row count.
    return ZarvelRowImage::ofBuffer(first, image.rowBytes, rows, image.width, image.bytesPerSample,
                                    image.samplesPerPixel);
}

// Rows of a strip per task of the copies and range changes around the
// library's calls.
constexpr int kRowWorkMinRows = 16;

// work(firstRow, endRow) on the strip pool for the rows of one strip: each
// row is copied or converted on its own, so any split gives the same bytes.
template <class RowWork> void ForStripRows(int rows, const RowWork& work)
{
    (void)ZarvelParallel::ForRows(rows, kRowWorkMinRows, work); // no cancel flag: every row runs
}

KVDravik::Image DescribeCache(ZarvelPSImageCache* cache)
{
    KVDravik::Image image;
    // The empty description has width 0, which FrameOf refuses, so a null image ends as
    // kZarvelBadArgument in Analyse or Render instead of being dereferenced.
    if (cache == nullptr)
        return image;
    image.width = cache->m_width;
    image.height = cache->m_height;
    image.rowBytes = cache->m_rowBytes;
    image.bytesPerSample = cache->m_bytesPerChannel;
    // Extra channels count as samples of the pixel. Three channels and one extra give 4, which
    // FrameOf takes with transparency; three and two extra give 5, which it refuses.
    image.samplesPerPixel = cache->m_channels + cache->m_extraChannels;
    image.hasTransparency = cache->m_extraChannels > 0;
    // The lambda keeps the bare pointer and asks for the row at each call, so the cache must
    // outlive the description.
    image.row = [cache](int y) { return cache->GetData(y); };
    return image;
}

KVDravik::Image DescribeTile(ZarvelImageTile* tile)
{
    KVDravik::Image image;
    // As for a cache, null yields the empty description that is refused later.
    if (tile == nullptr)
        return image;
    image.width = tile->columns();
    image.height = tile->rows();
    image.rowBytes = tile->m_rowBytes;
    image.bytesPerSample = tile->m_planeBytes;
    image.samplesPerPixel = tile->m_planes;
    image.hasTransparency = tile->m_bHasTransparency;
    // Rows are looked up when they are needed, not when the tile is described. That lets the
    // pixels go away between analysis and render and come back at another address.
    image.row = [tile](int y) { return tile->bits(y); };
    return image;
}

// The library takes RGB with or without a fourth, unused sample.
bool FrameOf(const KVDravik::Image& image, drv_frame_properties_t& frame)
{
    const bool depthOk = image.bytesPerSample == 1 || image.bytesPerSample == 2;
    // Transparency and sample count must agree: 4 samples flagged as having no transparency are
    // refused, and so are 3 samples flagged as having it.
    const bool layoutOk = image.samplesPerPixel == (image.hasTransparency ? 4 : 3);
    if (!depthOk || !layoutOk || image.width < 1 || image.height < 1 || !image.row)
        return false;
    frame.layout = image.hasTransparency ? 2 : 0;
    frame.fixed_1 = 1;
    frame.unused_sample = image.hasTransparency ? 2 : 0;
    frame.fixed_0 = 0;
    frame.fixed_2 = 2;
    frame.depth = image.bytesPerSample == 1 ? 0 : 2;
    frame.transfer = 2;
    return true;
}

// The block's y is the strip's row within the whole image, while pixels points at the strip's own
// first row. The two are independent, which is what allows a strip to be analysed from a copy.
drv_analysis_parameters_t Block(const KVDravik::Image& image, int y, int rows, unsigned char* pixels)
{
    drv_analysis_parameters_t block{};
    block.width = static_cast<uint64_t>(image.width);
    block.rows = static_cast<uint64_t>(rows);
    block.row_bytes = static_cast<uint64_t>(image.rowBytes);
    block.x = 0;
    block.y = static_cast<uint64_t>(y);
    block.pixels = pixels;
    return block;
}

} // namespace

KVDravik::KVDravik() = default;

KVDravik::KVDravik(std::string libraryPath) : m_explicitPath(std::move(libraryPath)) {}

KVDravik::~KVDravik()
{
    // The instance is closed before the library is unloaded, because the close entry point lives
    // in that library. A non-null handle also means that the entry points were bound.
    if (m_codecHandle != nullptr)
        (void)DrvClose_Thunk(m_codecHandle);
    if (m_dylibHandle != nullptr)
        dlclose(m_dylibHandle);
}

// Keeps the library loaded and its entry points bound, so the next Init only repeats the analysis.
// Clearing the handle is what makes Init analyse again, and it prevents a second close in the
// destructor.
void KVDravik::ForgetAnalysis()
{
    if (m_codecHandle != nullptr)
        (void)DrvClose_Thunk(m_codecHandle);
    m_codecHandle = nullptr;
}

bool KVDravik::LibraryAvailable()
{
    // The unknown state, -1, answers true as well: until a load has been tried the library is
    // presumed present. Loads from an explicit path do not change this state.
    return sBundleLibraryState.load() != 0;
}

// Handed to the library in the set-up record together with Free. The two must stay a pair on the
// same allocator.
void* KVDravik::Alloc(uint64_t size)
{
    return ZarvelMemoryAllocator::Alloc(size, ZarvelMemoryAllocator::kAny);
}

void KVDravik::Free(void* memory)
{
    if (memory != nullptr)
        (void)ZarvelMemoryAllocator::Free(memory);
}

// An empty result means that no path could be formed, and LoadLibrary turns it into a failure.
std::string KVDravik::LibraryPath() const
{
    if (!m_explicitPath.empty())
        return m_explicitPath;
    const std::optional<ZarvelBundle> bundle = ZarvelBundle::WithIdentifier(KVIdentifiers::kFilterBundle);
    if (!bundle)
        return {};
    // Beside the filter's own executable in its bundle.
    std::string folder = bundle->ExecutablePath();
    // The slash is kept in the folder: an executable at /a/b/filter gives /a/b/ followed by the
    // library name. A path without a slash gives the empty string.
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1) + kLibraryName;
}

int KVDravik::LoadLibrary()
{
    // postRender is the last entry in the binding table and the loop stops at the first missing
    // name, so a non-null postRender proves that all the others are bound too. Appending an entry
    // point to the table means testing that one here instead.
    if (m_dylibHandle != nullptr && m_entry.postRender != nullptr)
        return 0;
    const bool fromBundle = m_explicitPath.empty();
    // Read before this attempt can change the state, so the first failure is still logged. Later
    // failures of the bundle's library return the same code silently; an explicit path logs each
    // time.
    const bool quiet = fromBundle && sBundleLibraryState.load() == 0; // logged once already
    auto fail = [&](const char* what, const std::string& detail) {
        if (!quiet) {
            ZarvelErrors::LogEntry("KVDravik::LoadLibrary> %s: %s\n", what, detail.c_str());
            ZARVEL_LOG_EVENT(kZarvelMissingFile);
        }
        if (fromBundle)
            sBundleLibraryState = 0;
        return kZarvelMissingFile;
    };

    const std::string path = LibraryPath();
    // Only an absolute path reaches dlopen. A bare name would make it search the system's library
    // folders and perhaps load another file.
    if (path.empty() || path[0] != '/')
        return fail("the filter bundle was not found", path);
    // A handle left by an attempt that failed on a missing entry point is used again, so the
    // destructor's single dlclose matches a single dlopen. RTLD_NOW makes unresolved functions
    // fail here rather than at a later call, and RTLD_LOCAL keeps the library's symbols from
    // serving libraries loaded afterwards.
    if (m_dylibHandle == nullptr)
        m_dylibHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_dylibHandle == nullptr) {
        // dlerror clears its message when read, so it is called once and kept; the path stands in
        // when there is no message.
        const char* error = dlerror();
        return fail("cannot load the compression library", error != nullptr ? error : path);
    }
    struct Binding {
        const char* name;
        void** address;
    };
    // Each name is paired with the address of its pointer in m_entry, and dlsym's answer is
    // written through that address. The names must match the library's exports exactly.
    const Binding bindings[] = {
        {"DrvGetVersion", reinterpret_cast<void**>(&m_entry.getVersion)},
        {"DrvInitialise", reinterpret_cast<void**>(&m_entry.initialise)},
        {"DrvClose", reinterpret_cast<void**>(&m_entry.close)},
        {"DrvDRC_DefaultParameters", reinterpret_cast<void**>(&m_entry.defaultParameters)},
        {"DrvDRC_PreAnalyze", reinterpret_cast<void**>(&m_entry.preAnalyze)},
        {"DrvDRC_AnalyzeBlock", reinterpret_cast<void**>(&m_entry.analyzeBlock)},
        {"DrvDRC_PostAnalyze", reinterpret_cast<void**>(&m_entry.postAnalyze)},
        {"DrvDRC_Process", reinterpret_cast<void**>(&m_entry.process)},
        {"DrvDRC_PreRender", reinterpret_cast<void**>(&m_entry.preRender)},
        {"DrvDRC_RenderBlock", reinterpret_cast<void**>(&m_entry.renderBlock)},
        {"DrvDRC_PostRender", reinterpret_cast<void**>(&m_entry.postRender)},
    };
    for (const Binding& binding : bindings) {
        *binding.address = dlsym(m_dylibHandle, binding.name);
        if (*binding.address == nullptr)
            return fail("missing entry point", binding.name);
    }
    if (fromBundle)
        sBundleLibraryState = 1;
    return 0;
}

// Walks the image from top to bottom and stops at the first block that fails, returning its code.
// Strips before the failing one have already been handled.
int KVDravik::ForEachStrip(const Image& image, const Image* second, const StripBlock& block)
{
    for (int y = 0; y < image.height;) {
        unsigned char* first = image.row(y);
        unsigned char* secondFirst = second != nullptr ? second->row(y) : nullptr;
        if (first == nullptr || (second != nullptr && secondFirst == nullptr)) {
            ZARVEL_LOG_EVENT(kZarvelMissingFile);
            return kZarvelMissingFile;
        }
        // A strip is the run of rows that follow one another in memory (in
        // both images), at most one band long.
        int rows = 1;
        // Strips end at multiples of kStripRows even after a break in memory. With 600 rows and a
        // break at row 100 they are 0 to 99, 100 to 255, 256 to 511 and 512 to 599.
        const int limit = std::min(kStripRows - y % kStripRows, image.height - y);
        // A null row cannot equal the expected address, so it merely ends the run here and is
        // reported as missing when the next strip starts with it.
        while (rows < limit && image.row(y + rows) == first + rows * image.rowBytes &&
               (second == nullptr || second->row(y + rows) == secondFirst + rows * second->rowBytes))
            ++rows;
        const int32_t result = block(y, rows, first, secondFirst);
        if (!Succeeded(result)) {
            ZarvelErrors::LogEntry("KVDravik> strip at row %d failed with %d\n", y, result);
            return result;
        }
        y += rows;
    }
    return 0;
}

// Leaves m_codecHandle set only when the library's calls succeed through processing; their
// failures clear it, so that IsAnalysed and the next Init do not take a failed analysis for a
// finished one.
int KVDravik::Analyse(const Image& image, const std::function<void()>& analysed)
{
    drv_frame_properties_t frame{};
    if (!FrameOf(image, frame)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // The library is loaded only after the layout was accepted, so an unsuitable image costs no
    // load.
    const int status = LoadLibrary();
    if (status != 0)
        return status;
    drv_setup_parameters_t setup{};
    setup.enable = 1;
    // Both sides get the longer edge plus the margin, which leaves the set-up square: an image of
    // 6000 by 4000 is set up as 6200 by 6200.
    setup.width = setup.height = static_cast<uint64_t>(std::max(image.width, image.height) + kSetUpMargin);
    setup.allocate = &KVDravik::Alloc;
    setup.release = &KVDravik::Free;
    int32_t result = DrvInitialise_Thunk(setup);
    if (!Succeeded(result)) {
        ZARVEL_LOG_EVENT(result);
        // Whatever the failed call left in the handle is dropped, so that nothing later closes or
        // uses it.
        m_codecHandle = nullptr;
        return result;
    }
    // The defaults are written first because blackPoint is then set over them; in the other order
    // the defaults could replace it.
    DrvDRC_DefaultParameters_Thunk(DRV_PROFILE_DEFAULT);
    m_processingParams.blackPoint = 1;

    drv_preanalysis_parameters_t pre{};
    pre.width = static_cast<uint64_t>(image.width);
    pre.height = static_cast<uint64_t>(image.height);
    pre.frame = frame;
    result = DrvDRC_PreAnalyze_Thunk(pre);
    // The image is only read: 16-bit strips are widened to the full range
    // in a copy.
    // Every byte of a strip is copied in on the workers, which so first
    // touch its pages.
    ZarvelUninitialisedVector<unsigned char> widened;
    // The buffer is declared outside the strip callback so that its storage can serve later
    // strips. 8-bit strips skip the copy and hand over the image's own rows.
    if (Succeeded(result))
        result = ForEachStrip(image, nullptr, [&](int y, int rows, unsigned char* pixels, unsigned char*) {
            if (image.bytesPerSample == 2) {
                const auto rowBytes = static_cast<size_t>(image.rowBytes);
                widened.resize(static_cast<size_t>(rows) * rowBytes);
                const unsigned char* const from = pixels;
                pixels = widened.data();
                ForStripRows(rows, [&](int first, int end) {
                    unsigned char* const to = pixels + static_cast<size_t>(first) * rowBytes;
                    std::memcpy(to, from + static_cast<size_t>(first) * rowBytes,
                                static_cast<size_t>(end - first) * rowBytes);
                    ZarvelImageUtils::ToFull16Bit(StripRows(image, end - first, to));
                });
            }
            return DrvDRC_AnalyzeBlock_Thunk(Block(image, y, rows, pixels));
        });
    if (Succeeded(result)) {
        drv_postanalysis_parameters_t post{};
        // Post-analysis gets the address of the member, whereas DrvDRC_Process below is passed its
        // value, so processing must come after this call to see what was written there.
        post.parameters = &m_processingParams;
        post.compute_snr = 1;
        result = DrvDRC_PostAnalyze_Thunk(post);
    }
    // From here on the library works from what it has gathered, so the caller may release the
    // pixels while DrvDRC_Process runs.
    if (Succeeded(result) && analysed)
        analysed();
    if (Succeeded(result))
        result = DrvDRC_Process_Thunk(m_processingParams);
    if (!Succeeded(result)) {
        ZARVEL_LOG_EVENT(result);
        // An analysis that failed half way must not pass for a done one.
        (void)DrvClose_Thunk(m_codecHandle);
        m_codecHandle = nullptr;
        return result;
    }
    return 0;
}

// Render copies rows using one rowBytes for both images and describes the library's blocks by the
// target alone, so the stride must match as well as the size and sample layout.
bool KVDravik::SameLayout(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.rowBytes == b.rowBytes &&
           a.bytesPerSample == b.bytesPerSample && a.samplesPerPixel == b.samplesPerPixel &&
           a.hasTransparency == b.hasTransparency;
}

// Needs the handle that Init leaves behind. A failing strip ends the render with the earlier
// strips already written, so an image rendered in place can then hold both compressed and original
// rows.
int KVDravik::Render(const Image& source, const Image& target, const std::function<int()>& framed)
{
    drv_frame_properties_t frame{};
    if (!FrameOf(source, frame) || !SameLayout(source, target) || !target.row) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    drv_prerendering_parameters_t pre{};
    pre.width = static_cast<uint64_t>(source.width);
    pre.height = static_cast<uint64_t>(source.height);
    pre.frame = frame;
    pre.tone_curve = nullptr;
    // The strength enters only here and not in the analysis, so one analysis can be rendered at
    // several strengths.
    pre.strength = m_strength;
    int32_t result = DrvDRC_PreRender_Thunk(pre);
    if (Succeeded(result) && framed)
        if (const int status = framed(); status != 0)
            return status; // logged where it was found
    // Strip by strip: the source's rows into the target's, widened to the
    // full range there, rendered in place and brought back to the host's
    // range whatever the render answered. A target row is first touched
    // when its strip comes.
    if (Succeeded(result))
        result = ForEachStrip(source, &target, [&](int y, int rows, unsigned char* from, unsigned char* to) {
            const auto rowBytes = static_cast<size_t>(target.rowBytes);
            ForStripRows(rows, [&](int first, int end) {
                unsigned char* const rowsTo = to + static_cast<size_t>(first) * rowBytes;
                // In place the two pointers are equal and the rows are already there; memcpy must
                // not be given overlapping ranges.
                if (to != from)
                    std::memcpy(rowsTo, from + static_cast<size_t>(first) * rowBytes,
                                static_cast<size_t>(end - first) * rowBytes);
                ZarvelImageUtils::ToFull16Bit(StripRows(target, end - first, rowsTo));
            });
            drv_rendering_parameters_t blocks{};
            blocks.input = Block(target, y, rows, to);
            // Input and output are the same block of the target, so the library overwrites the
            // widened samples and the source is not involved.
            blocks.output = blocks.input;
            // The code is held back until the strip has been converted again, so a failed strip
            // does not leave widened samples in the target.
            const int32_t rendered = DrvDRC_RenderBlock_Thunk(blocks);
            ForStripRows(rows, [&](int first, int end) {
                ZarvelImageUtils::ToPS16Bit(StripRows(target, end - first, to + static_cast<size_t>(first) * rowBytes));
            });
            return rendered;
        });
    if (Succeeded(result))
        result = DrvDRC_PostRender_Thunk(drv_postrendering_parameters_t{});
    if (!Succeeded(result)) {
        ZARVEL_LOG_EVENT(result);
        return result;
    }
    return 0;
}

int KVDravik::Init(const Image& image, const std::function<void()>& analysed)
{
    // An existing analysis is kept whatever image is passed, since the image is not compared with
    // the one analysed. Call ForgetAnalysis before using the binding for another picture. The
    // analysed callback is not called on this path.
    if (m_codecHandle != nullptr)
        return 0;
    // Exceptions, such as a failed allocation of the strip copy, are turned into a code so that
    // callers have only return values to check.
    try {
        return Analyse(image, analysed);
    } catch (const std::exception&) {
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        return kZarvelUnexpected;
    }
}

int KVDravik::ProcessImage(const Image& source, const Image& target, const std::function<void()>& analysed,
                           const std::function<int()>& framed)
{
    // With an analysis already present this returns 0 at once, and the call amounts to a render
    // alone.
    const int status = Init(source, analysed);
    if (status != 0)
        return status;
    try {
        return Render(source, target, framed);
    } catch (const std::exception&) {
        ZARVEL_LOG_EVENT(kZarvelUnexpected);
        return kZarvelUnexpected;
    }
}

int KVDravik::Init(ZarvelPSImageCache* image)
{
    return Init(DescribeCache(image));
}
int KVDravik::Init(ZarvelImageTile* image)
{
    return Init(DescribeTile(image));
}
int KVDravik::ProcessImage(ZarvelPSImageCache* image)
{
    const Image described = DescribeCache(image);
    // The same description serves as source and target, so each row pointer matches itself and
    // Render skips the copy.
    return ProcessImage(described, described);
}

int KVDravik::ProcessImage(ZarvelImageTile* image)
{
    const Image described = DescribeTile(image);
    return ProcessImage(described, described);
}

int KVDravik::ProcessImage(ZarvelImageTile* source, ZarvelImageTile* target)
{
    return ProcessImage(DescribeTile(source), DescribeTile(target));
}

// When processing fails after away was called, the render is not reached and back is not called,
// so the caller still has the pixels to restore. A failure before that point leaves away uncalled.
int KVDravik::ProcessImage(ZarvelImageTile* tile, const std::function<void()>& away, const std::function<int()>& back)
{
    const Image image = DescribeTile(tile);
    // An analysis made before never sent the pixels away.
    bool wentAway = false;
    return ProcessImage(
        image, image,
        [&] {
            away();
            wentAway = true;
        },
        [&] { return wentAway ? back() : 0; });
}

bool KVDravik::RoomToKeepImage(const ZarvelImageTile& image)
{
    // Negative sizes become 0 before the conversion, since as unsigned values they would turn into
    // enormous ones. The products are formed in 64 bits.
    const auto rows = static_cast<uint64_t>(std::max(image.rows(), 0));
    const uint64_t pixels = rows * static_cast<uint64_t>(std::max(image.columns(), 0));
    const uint64_t imageBytes = rows * static_cast<uint64_t>(std::max(image.m_rowBytes, 0));
    // For 6000 by 4000 pixels with rows of 36000 bytes this asks for 24,000,000 times 12 plus
    // 144,000,000, that is 432,000,000 bytes.
    return ZarvelMemoryHeadroom::Allows(pixels * kGainMapBytesPerPixel + imageBytes);
}

namespace {

// One body for caches and tiles; the overload of ProcessImage follows from the picture's type.
// Each call loads and analyses afresh, so repeated renders of one image are cheaper on a binding
// that is kept.
template <typename Picture> int ApplyOnce(Picture* image, int strength)
{
    KVDravik binding;
    binding.SetStrength(strength);
    const int status = binding.ProcessImage(image);
    if (status != 0)
        ZarvelErrors::LogEntry("KVDravik::ApplyDravikToImage> failed with %d\n", status);
    return status; // the binding closes the instance and unloads the library
}

} // namespace

int KVDravik::ApplyDravikToImage(ZarvelPSImageCache* image, int strength)
{
    return ApplyOnce(image, strength);
}
int KVDravik::ApplyDravikToImage(ZarvelImageTile* image, int strength)
{
    return ApplyOnce(image, strength);
}

// --- Forwarding ---

namespace {

// Common path of the thunks. The name serves only the log, and the -1 for an unbound pointer
// travels through the same result checks as a code from the library.
template <typename Function, typename... Arguments>
int32_t Forward(Function function, const char* name, Arguments... arguments)
{
    if (function == nullptr) {
        ZarvelErrors::LogEntry("KVDravik> %s is not bound\n", name);
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return -1;
    }
    return function(arguments...);
}

} // namespace

int32_t KVDravik::DrvGetVersion_Thunk()
{
    return Forward(m_entry.getVersion, "DrvGetVersion");
}

int32_t KVDravik::DrvInitialise_Thunk(drv_setup_parameters_t setup)
{
    // The address of the handle is passed, not its value, because this is the call that fills it
    // in; the later thunks pass the handle itself.
    return Forward(m_entry.initialise, "DrvInitialise", &m_codecHandle, setup);
}

int32_t KVDravik::DrvClose_Thunk(drv_handle_t handle)
{
    // Does not clear m_codecHandle, so a caller that goes on using the binding must reset it
    // afterwards, as ForgetAnalysis does.
    return Forward(m_entry.close, "DrvClose", handle);
}

void KVDravik::DrvDRC_DefaultParameters_Thunk(drv_parameter_profile_t profile)
{
    (void)Forward(m_entry.defaultParameters, "DrvDRC_DefaultParameters", &m_processingParams, profile);
}

int32_t KVDravik::DrvDRC_PreAnalyze_Thunk(drv_preanalysis_parameters_t parameters)
{
    return Forward(m_entry.preAnalyze, "DrvDRC_PreAnalyze", m_codecHandle, parameters);
}

int32_t KVDravik::DrvDRC_AnalyzeBlock_Thunk(drv_analysis_parameters_t block)
{
    return Forward(m_entry.analyzeBlock, "DrvDRC_AnalyzeBlock", m_codecHandle, block);
}

int32_t KVDravik::DrvDRC_PostAnalyze_Thunk(drv_postanalysis_parameters_t parameters)
{
    return Forward(m_entry.postAnalyze, "DrvDRC_PostAnalyze", m_codecHandle, parameters);
}

int32_t KVDravik::DrvDRC_Process_Thunk(drv_processing_parameters_t parameters)
{
    return Forward(m_entry.process, "DrvDRC_Process", m_codecHandle, parameters);
}

int32_t KVDravik::DrvDRC_PreRender_Thunk(drv_prerendering_parameters_t parameters)
{
    return Forward(m_entry.preRender, "DrvDRC_PreRender", m_codecHandle, parameters);
}

int32_t KVDravik::DrvDRC_RenderBlock_Thunk(drv_rendering_parameters_t blocks)
{
    return Forward(m_entry.renderBlock, "DrvDRC_RenderBlock", m_codecHandle, blocks);
}

int32_t KVDravik::DrvDRC_PostRender_Thunk(drv_postrendering_parameters_t parameters)
{
    return Forward(m_entry.postRender, "DrvDRC_PostRender", m_codecHandle, parameters);
}
