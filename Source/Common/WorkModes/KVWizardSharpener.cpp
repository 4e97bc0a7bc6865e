/*
 * Sharpens a whole image on a worker thread, guided by colour maps, a blur kernel and a strength
 * in percent. Restart stores the input and starts the worker, which copies the image into a source
 * tile, maps its colours in place, blurs it into the result tile and then turns that blur into the
 * sharpened picture. The tiles and the input are shared between the caller and the worker without
 * a lock: the caller replaces the input after joining the worker, and gets the result through
 * Result once the done flag is set.
 */
#include "KVWizardSharpener.h"

#include <algorithm>
#include <cstring>

#include "KVThread.h"
#include "KVWizardSharpenKernels.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelParallel.h"
#include "ZarvelPSImageCache.h"

namespace {

constexpr int kMinRowsPerStrip = 16;

bool Cancelled(const KVThread* thread) { return thread != nullptr && thread->IsCancelled(); }

// Runs rows of a stage in parallel; false when the thread was cancelled.
// Every row is written by one strip only, so the result is the same at any
// thread count.
template <typename Row>
bool ForEachRow(int rows, const KVThread* thread, const Row& row)
{
    // Checked before any strip starts, so a stage entered after a cancel leaves its tile
    // untouched.
    if (Cancelled(thread))
        return false;
    std::atomic<bool> stop{false};
    const bool whole = ZarvelParallel::ForRows(
        rows, kMinRowsPerStrip,
        [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                if (Cancelled(thread)) {
                    // Relaxed order is enough, since the flag carries no other data; it tells the
                    // other strips to stop. Rows already written stay written, so a cancelled
                    // stage leaves its tile partly done.
                    stop.store(true, std::memory_order_relaxed);
                    return;
                }
                row(y);
            }
        },
        &stop);
    return whole && !stop.load(std::memory_order_relaxed);
}

// The layout both stages of a pair of tiles must share.
bool SameLayout(const ZarvelImageTile& a, const ZarvelImageTile& b)
{
    return a.rows() == b.rows() && a.columns() == b.columns() && a.m_planes == b.m_planes &&
           a.m_planeBytes == b.m_planeBytes;
}

bool Readable(const ZarvelImageTile& tile, int colours)
{
    // The stages treat any depth other than 1 byte as uint16_t, so other depths must be turned
    // away here. The limit on colours keeps c inside the pixel when samples are addressed as x *
    // planes + c.
    return (tile.m_planeBytes == 1 || tile.m_planeBytes == 2) && colours >= 1 && colours <= tile.m_planes &&
           tile.rows() >= 1 && tile.columns() >= 1;
}

template <typename Sample>
void ConvolvePixel(const ZarvelKernel& kernel, const Sample* const* rows, Sample* out, int x, int width, size_t planes,
                   int colours, uint32_t max)
{
    const int n = kernel.m_size;
    const int half = n / 2;
    // Room for the largest kernel convolve lets through, 15 columns. The mirrored columns are
    // worked out once per pixel and reused for all its colours and kernel rows.
    int columns[16];
    for (int kx = 0; kx < n; ++kx)
        columns[kx] = KVWizardSharpener::MirrorIndex(x - half + kx, width);
    for (int c = 0; c < colours; ++c) {
        float sum = 0.0f;
        for (int ky = 0; ky < n; ++ky)
            for (int kx = 0; kx < n; ++kx)
                sum += static_cast<float>(rows[ky][static_cast<size_t>(columns[kx]) * planes + static_cast<size_t>(c)]) *
                       kernel.element(kx, ky);
        out[static_cast<size_t>(x) * planes + static_cast<size_t>(c)] = static_cast<Sample>(KVStoreSample(sum, max));
    }
}

// One row of the blur: the columns inside the image through the
// vectorised 3 x 3 loop (every sample of a pixel: the channels other than
// the colours are put back by the mask), the edge columns mirrored one by
// one, in the same order of sums.
template <typename Sample>
void ConvolveRow(const ZarvelKernel& kernel, const ZarvelImageTile& source, Sample* out, int y, int colours)
{
    const int n = kernel.m_size;
    const int half = n / 2;
    const int width = source.columns();
    const int height = source.rows();
    const size_t planes = static_cast<size_t>(source.m_planes);
    const uint32_t max = KVSampleMax(source.m_planeBytes);
    const Sample* rows[16];
    // Rows past the top or bottom are replaced by mirrored ones, so the loops below need no
    // vertical edge case.
    for (int ky = 0; ky < n; ++ky)
        rows[ky] = reinterpret_cast<const Sample*>(source.bits(KVWizardSharpener::MirrorIndex(y - half + ky, height)));
    // Pixels inner to innerEnd - 1 have all their neighbours inside the row. For a width of 5 and
    // a 3 x 3 kernel these are pixels 1 to 3, and pixels 0 and 4 are left to ConvolvePixel.
    int inner = half;
    int innerEnd = width - half;
    if (n == 3 && innerEnd > inner) {
        float weights[9];
        for (int ky = 0; ky < 3; ++ky)
            for (int kx = 0; kx < 3; ++kx)
                weights[ky * 3 + kx] = kernel.element(kx, ky);
        // Positions are counted in samples, not pixels, so the pixel bounds are multiplied by
        // planes; a stride of planes reaches the same channel of the neighbouring pixel.
        KVWizardSharpenKernels::Convolve3x3(rows[0], rows[1], rows[2], out, static_cast<size_t>(inner) * planes,
                                            static_cast<size_t>(innerEnd) * planes, planes, weights,
                                            static_cast<float>(max));
    } else {
        // An empty inner range turns off the jump in the loop below, so other kernel sizes and
        // images under 3 pixels wide go pixel by pixel throughout.
        inner = innerEnd = 0;
    }
    for (int x = 0; x < width; ++x) {
        // Jumps over the pixels the vectorised loop has already written.
        if (x == inner && innerEnd > inner)
            x = innerEnd;
        if (x < width)
            ConvolvePixel(kernel, rows, out, x, width, planes, colours, max);
    }
}

template <typename Sample>
void SharpenRow(const Sample* source, Sample* blurred, int columns, int planes, int colours, float amount, uint32_t max)
{
    // With no further channels the row is one run of colour samples and can go through the
    // vectorised loop.
    if (colours == planes) {
        KVWizardSharpenKernels::UnsharpMask(source, blurred, static_cast<size_t>(columns) * static_cast<size_t>(planes),
                                            amount, static_cast<float>(max));
        return;
    }
    for (int x = 0; x < columns; ++x) {
        const size_t at = static_cast<size_t>(x) * static_cast<size_t>(planes);
        for (int c = 0; c < colours; ++c) {
            const float v = static_cast<float>(source[at + static_cast<size_t>(c)]);
            const float b = static_cast<float>(blurred[at + static_cast<size_t>(c)]);
            const float sharpened = v > 0.0f ? v + (v - b) * amount : v;
            blurred[at + static_cast<size_t>(c)] = static_cast<Sample>(KVStoreSample(sharpened, max));
        }
        // Channels beyond the colours are taken from the source, since the blur may have changed
        // them or never written them. With 4 planes and 3 colours, channel 3 is copied.
        for (int c = colours; c < planes; ++c)
            blurred[at + static_cast<size_t>(c)] = source[at + static_cast<size_t>(c)];
    }
}

// A tile of the whole image at magnification 1 in the image's own pixel
// layout, with its own rows. 0, 1005 or 1002.
int MakeTileFor(const ZarvelPSImageCache& image, std::unique_ptr<ZarvelImageTile>& tile)
{
    const int planes = image.m_channels + image.m_extraChannels;
    const ZarvelScene scene(1.0f, 1.0f, 0.0f, 0.0f, static_cast<float>(image.m_width), static_cast<float>(image.m_height));
    // A tile of the same size, channel count and depth is kept, so repeated runs on one image
    // avoid a new allocation. Its old samples remain until the next stage overwrites them.
    if (tile && tile->m_rScene == scene && tile->m_planes == planes && tile->m_planeBytes == image.m_bytesPerChannel &&
        tile->hasStorage())
        return 0;
    // A tile left without rows by a failed allocation is made anew.
    tile = std::make_unique<ZarvelImageTile>();
    tile->m_rScene = scene;
    tile->m_bHasTransparency = image.m_extraChannels > 0;
    return tile->alloc(image.m_bytesPerChannel, planes);
}

int CopyImage(const ZarvelPSImageCache& image, ZarvelImageTile& tile)
{
    const size_t bytes = static_cast<size_t>(image.m_width) * static_cast<size_t>(image.m_pixelBytes);
    for (int y = 0; y < image.m_height; ++y) {
        const unsigned char* in = image.GetData(y);
        unsigned char* out = tile.bits(y);
        if (in == nullptr || out == nullptr) {
            ZARVEL_LOG_EVENT(kZarvelMissingObject);
            return kZarvelMissingObject;
        }
        std::memcpy(out, in, bytes);
    }
    return 0;
}

} // namespace

// The worker holds a bare pointer to this object, so it must be joined before the members go away.
KVWizardSharpener::~KVWizardSharpener() { Cancel(); }

int KVWizardSharpener::MirrorIndex(int index, int size)
{
    if (index < 0)
        index = -index;
    if (index >= size)
        index = 2 * size - 1 - index;
    // Needed when the kernel reaches further than the image is wide: for size 2, index -7 turns
    // into 7, then -4, and ends at 0.
    return std::clamp(index, 0, size - 1);
}

int KVWizardSharpener::Restart(Input input)
{
    // The old worker reads m_input and writes both tiles, so it has to be gone before the input is
    // replaced.
    Cancel();
    m_input = std::move(input);
    // Strength 0 starts no worker. The done flag stays cleared by Cancel, so Result gives null.
    if (m_input.sharpness == 0)
        return 0;
    auto worker = std::make_unique<KVThread>();
    // If Init fails the local pointer drops the thread and m_worker stays empty, so Cancel and
    // Complete have nothing to join.
    if (const int status = worker->Init(&KVWizardSharpener::wizardSharpeningBootstrap, this); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    m_worker = std::move(worker);
    m_worker->Start();
    return 0;
}

void KVWizardSharpener::Cancel()
{
    if (m_worker) {
        m_worker->Cancel();
        m_worker->Join();
        m_worker.reset();
    }
    // Cleared after the join; earlier, a worker just finishing could set it again and pass off an
    // old result as the new one.
    m_done.store(false, std::memory_order_release);
}

// Waits for the worker without cancelling it and leaves the done flag as the worker set it, so a
// successful result can still be fetched.
void KVWizardSharpener::Complete()
{
    if (m_worker) {
        m_worker->Join();
        m_worker.reset();
    }
}

// The tile stays owned by the sharpener, and a later Restart may overwrite or replace it, so the
// pointer must not be kept across one.
const ZarvelImageTile* KVWizardSharpener::Result() const { return IsDone() ? m_resultTile.get() : nullptr; }

long KVWizardSharpener::wizardSharpeningBootstrap(void* sharpener, const KVThread* thread)
{
    if (sharpener == nullptr || thread == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    return static_cast<KVWizardSharpener*>(sharpener)->wizardSharpening(thread);
}

long KVWizardSharpener::wizardSharpening(const KVThread* thread)
{
    const long status = Sharpen(m_input, m_sourceTile, m_resultTile, thread);
    // The status is stored before the done flag, and the flag after the tile is complete. The
    // release order makes both visible to a thread that reads the flag with acquire. A failed or
    // cancelled run leaves the flag clear.
    m_lastStatus.store(status, std::memory_order_release);
    if (status == 0)
        m_done.store(true, std::memory_order_release);
    return status;
}

// Runs the stages in a fixed order, skipping the rest after the first non-zero status, which it
// returns. The colour tables work on the source tile before the blur, so blur and mask both see
// mapped samples and the cached image itself is not altered. The tiles are passed by reference so
// that a later call can use them again.
long KVWizardSharpener::Sharpen(const Input& input, std::unique_ptr<ZarvelImageTile>& source,
                                std::unique_ptr<ZarvelImageTile>& result, const KVThread* thread)
{
    if (Cancelled(thread))
        return kZarvelCancelled;
    const ZarvelPSImageCache* image = input.image.get();
    if (image == nullptr || (image->m_bytesPerChannel != 1 && image->m_bytesPerChannel != 2)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    if (input.kernel.m_size <= 0 || input.kernel.m_size > 15) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return kZarvelMissingFile;
    }
    int status = MakeTileFor(*image, source);
    if (status == 0)
        status = CopyImage(*image, *source);
    if (status == 0)
        status = MakeTileFor(*image, result);
    // At most three channels are mapped and sharpened; a fourth one comes through unchanged from
    // the source.
    const int colours = std::min(image->m_channels, 3);
    if (status == 0)
        status = applyColorTable(*source, input.maps, colours, thread);
    if (status == 0)
        status = convolve(input.kernel, *source, *result, colours, thread);
    // The percentage becomes a factor: sharpness 50 adds half the difference between a sample and
    // its blur.
    if (status == 0)
        status = applySharpness(*source, *result, static_cast<float>(input.sharpness) / 100.0f, colours, thread);
    return status;
}

int KVWizardSharpener::applyColorTable(ZarvelImageTile& tile, const KVWizardColorMaps& maps, int colours,
                                       const KVThread* thread)
{
    if (!Readable(tile, colours)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    colours = std::min(colours, 3);
    // One mapper each for red, green and blue, which is why colours is capped at 3 above. They are
    // built once and shared by all strips.
    const std::unique_ptr<KVSampleMapper[]> mappers(new KVSampleMapper[3]{
        {maps.red, tile.m_planeBytes}, {maps.green, tile.m_planeBytes}, {maps.blue, tile.m_planeBytes}});
    const bool whole = ForEachRow(tile.rows(), thread, [&](int y) {
        KVMapPixels(tile.bits(y), tile.columns(), tile.m_planes, colours, tile.m_planeBytes, mappers.get());
    });
    return whole ? 0 : kZarvelCancelled;
}

// Source and destination must be different tiles: a row reads its neighbours in the source while
// other strips write theirs, so blurring in place would mix blurred and unblurred rows.
int KVWizardSharpener::convolve(const ZarvelKernel& kernel, const ZarvelImageTile& source,
                                ZarvelImageTile& destination, int colours, const KVThread* thread)
{
    if (!Readable(source, colours) || !SameLayout(source, destination) || kernel.m_size < 1 || kernel.m_size > 15) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    colours = std::min(colours, 3);
    const bool whole = ForEachRow(source.rows(), thread, [&](int y) {
        if (source.m_planeBytes == 1)
            ConvolveRow<uint8_t>(kernel, source, destination.bits(y), y, colours);
        else
            ConvolveRow<uint16_t>(kernel, source, reinterpret_cast<uint16_t*>(destination.bits(y)), y, colours);
    });
    return whole ? 0 : kZarvelCancelled;
}

// Expects the finished blur in blurred and replaces it with the sharpened picture. This can be
// done in place because a sample depends just on the two samples at its own position.
int KVWizardSharpener::applySharpness(const ZarvelImageTile& source, ZarvelImageTile& blurred, float amount,
                                      int colours, const KVThread* thread)
{
    if (!Readable(source, colours) || !SameLayout(source, blurred)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    colours = std::min(colours, 3);
    const uint32_t max = KVSampleMax(source.m_planeBytes);
    const bool whole = ForEachRow(source.rows(), thread, [&](int y) {
        if (source.m_planeBytes == 1)
            SharpenRow(source.bits(y), blurred.bits(y), source.columns(), source.m_planes, colours, amount, max);
        else
            SharpenRow(reinterpret_cast<const uint16_t*>(source.bits(y)), reinterpret_cast<uint16_t*>(blurred.bits(y)),
                       source.columns(), source.m_planes, colours, amount, max);
    });
    return whole ? 0 : kZarvelCancelled;
}
