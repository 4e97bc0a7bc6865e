/*
 * Makes the image that the wizard's current settings stand for, working from the model and not
 * from the screen. Render picks the source by step, lays the compressed copy over it where that
 * applies and copies the outcome, then overwrites the copy tile by tile with sharpened or
 * colour-mapped pixels. A result of the background sharpener is used again if it was made for the
 * same image, maps and amount; otherwise the sharpening is done on the spot. The caller takes over
 * the reference in out, which stays null on every error return.
 */
#include "KVWizardFinalRender.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "KVLookupData.h"
#include "KVWizardColorMaps.h"
#include "KVWizardDialogModel.h"
#include "KVWizardSharpener.h"
#include "ZarvelCacheRef.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelImageTile.h"
#include "ZarvelKernel.h"
#include "ZarvelParallel.h"
#include "ZarvelPSImageCache.h"

namespace {

// A steady clock is not moved by changes of the system time. Only differences between two readings
// are used.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Returns an empty reference on failure, with the reason in status. The failure is logged here, so
// the caller only passes the status on.
ZarvelCacheRef CopyOf(const ZarvelPSImageCache& source, int& status)
{
    ZarvelCacheRef copy = ZarvelCacheRef::Adopt(new (std::nothrow) ZarvelPSImageCache(0, true));
    status = copy ? copy->Create(&source, nullptr, 100) : kZarvelOutOfMemory;
    if (status != 0) {
        ZARVEL_LOG_EVENT(status);
        copy.reset();
    }
    return copy;
}

// Where a tile's pixels come from.
struct TileSource {
    const ZarvelImageTile* sharpened = nullptr;  // the exact sharpening, else
    const KVSampleMapper* mappers = nullptr;     // the maps applied in place, else the copy stands
    int colours = 0;
};

// Writes one rectangle of the copy in place. ForRows counts rows from the top of the tile, hence
// the added top; each row is written by itself, so the bands need no lock.
int RenderTile(ZarvelPSImageCache& out, const TileSource& source, int left, int top, int width, int height)
{
    const size_t pixelBytes = static_cast<size_t>(out.m_pixelBytes);
    const int planes = out.m_channels + out.m_extraChannels;
    // The bands may run on several threads, so the flag is atomic. It is read after ForRows
    // returns, and a missing row is logged once for the tile.
    std::atomic<bool> missing{false};
    (void)ZarvelParallel::ForRows(height, 32, [&](int first, int end) {
        for (int y = top + first; y < top + end; ++y) {
            unsigned char* row = out.GetData(y);
            const unsigned char* sharpened = source.sharpened != nullptr ? source.sharpened->bits(y) : nullptr;
            if (row == nullptr || (source.sharpened != nullptr && sharpened == nullptr)) {
                missing.store(true, std::memory_order_relaxed);
                return;
            }
            // The same byte offset serves both rows, so the sharpened tile must have the pixel
            // layout of out. With 4 bytes a pixel, left 10 starts at byte 40.
            row += static_cast<size_t>(left) * pixelBytes;
            if (sharpened != nullptr)
                std::memcpy(row, sharpened + static_cast<size_t>(left) * pixelBytes, static_cast<size_t>(width) * pixelBytes);
            else if (source.mappers != nullptr)
                KVMapPixels(row, width, planes, source.colours, out.m_bytesPerChannel, source.mappers);
        }
    });
    if (missing.load()) {
        ZARVEL_LOG_EVENT(kZarvelMissingObject);
        return kZarvelMissingObject;
    }
    return 0;
}

} // namespace

int KVWizardFinalRender::Render(const KVWizardDialogModel& model, KVWizardSharpener& sharpener, const Options& options,
                                ZarvelPSImageCache*& out)
{
    out = nullptr;
    // Runs on every way out of Render, errors included, so a progress display never outlasts the
    // render.
    struct HideAtEnd {
        const std::function<void()>& hide;
        ~HideAtEnd()
        {
            if (hide)
                hide();
        }
    } hideAtEnd{options.hideProgress};
    const std::function<double()> clock = options.clock ? options.clock : std::function<double()>(SteadySeconds);
    const double start = clock();

    // The auto-colour step has an image of its own, which is returned below as a plain copy
    // without maps or sharpening.
    const ZarvelPSImageCache* right =
        model.currentStep == kWizardStepAutoColor ? model.autoColorImage() : model.rightImage();
    if (right == nullptr || (right->m_bytesPerChannel != 1 && right->m_bytesPerChannel != 2)) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    const tagWizardData& data = model.rightData;
    // The maps come from the colour tables: a render without them would
    // write the image unchanged. A replay shows no preview that would have
    // loaded them.
    try {
        KVLookupData::LoadLookupTables();
    } catch (const ZarvelException& failure) {
        return failure.m_code;  // logged where thrown
    }
    int status = 0;
    // At the dynamic-range step the compressed image lies over the right
    // one at the record's opacity (so a replay of recorded settings, which
    // starts there, keeps its compression); maps and sharpening follow.
    ZarvelCacheRef blended;
    const bool compressedShown = model.currentStep == kWizardStepDynamicRange && data.dravikOpacity != 0;
    // The compressed copy was made in the background: a failure to make it
    // fails the render, which would otherwise lose the compression.
    if (compressedShown)
        if (const int failed = model.CompressionStatus(); failed != 0)
            return failed;  // logged by the model
    if (compressedShown && model.dravikImage() != nullptr) {
        blended = ZarvelCacheRef::Adopt(new (std::nothrow) ZarvelPSImageCache(0, true));
        status = blended ? blended->Create(model.dravikImage(), right, data.dravikOpacity) : kZarvelOutOfMemory;
        if (status != 0) {
            ZARVEL_LOG_EVENT(status);
            return status;
        }
        // From here on the blended image is the source, also in the question put to the sharpener.
        // The reference in blended keeps it alive until Render returns.
        right = blended.get();
    }
    // The maps are applied in place, so they must work on a copy; the model's images stay as they
    // are.
    ZarvelCacheRef result = CopyOf(*right, status);
    if (!result)
        return status;
    if (model.currentStep == kWizardStepAutoColor) {
        out = result.release();
        return 0;
    }

    const KVWizardColorMaps maps = KVWizardColorMaps::Generate(data);
    TileSource source;
    // At most three planes are mapped: 1 for a grey image, 3 for RGB, and 3 of the 4 in a
    // four-channel image.
    source.colours = std::min(right->m_channels, 3);
    // Declared out here because source points into ownResult or mappers, which must live through
    // the tile loop.
    std::unique_ptr<ZarvelImageTile> ownSource;
    std::unique_ptr<ZarvelImageTile> ownResult;
    std::unique_ptr<KVSampleMapper[]> mappers;
    // The sharpener is given the maps and applies them itself, so a sharpened image must not be
    // mapped a second time.
    if (data.sharpnessAmount != 0) {
        // Completed before IsFor and Result are asked, so that a run already under way can be used
        // instead of being repeated.
        sharpener.Complete();
        if (sharpener.IsFor(right, maps, data.sharpnessAmount) && sharpener.Result() != nullptr) {
            source.sharpened = sharpener.Result();
        } else {
            KVWizardSharpener::Input input;
            input.image = ZarvelCacheRef::Retain(const_cast<ZarvelPSImageCache*>(right));
            input.maps = maps;
            input.sharpness = data.sharpnessAmount;
            if (const ZarvelKernel* kernel = model.GetSharpenKernel(); kernel != nullptr)
                input.kernel = *kernel;
            if (const long failed = KVWizardSharpener::Sharpen(input, ownSource, ownResult, nullptr); failed != 0)
                return static_cast<int>(failed);
            source.sharpened = ownResult.get();
        }
    } else if (data.bypassColorMaps == 0) {
        const int depth = right->m_bytesPerChannel;
        mappers.reset(new KVSampleMapper[3]{{maps.red, depth}, {maps.green, depth}, {maps.blue, depth}});
        source.mappers = mappers.get();
    }

    const int width = result->m_width;
    const int height = result->m_height;
    for (int top = 0; top < height; top += kTileSize)
        for (int left = 0; left < width; left += kTileSize) {
            // Asked at each tile, so showProgress is called again and again once the delay has
            // passed and must bear repetition.
            if (!options.silent && options.showProgress && clock() - start > kProgressDelaySeconds)
                options.showProgress();
            status = RenderTile(*result, source, left, top, std::min(kTileSize, width - left),
                                std::min(kTileSize, height - top));
            if (status != 0)
                return status;
        }
    out = result.release();
    return 0;
}
