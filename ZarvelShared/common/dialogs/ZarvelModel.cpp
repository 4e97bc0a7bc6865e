/*
 * Holds a work mode's view state and fills its image caches on demand. A getter serves the kept
 * cache if there is one; otherwise it builds a new cache in a local reference and moves it into
 * the member only after success, so a failed request keeps nothing and can be repeated. The
 * selection mask is derived from the original image, so asking for it may trigger the host read
 * first.
 */
#include "ZarvelModel.h"

#include <cstring>
#include <utility>

#include "ZarvelErrors.h"
#include "ZarvelInstallSlot.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"

namespace {

// The slot is created on first use, so a reader can be installed even while other files' static
// objects are being initialised.
ZarvelInstallSlot<ZarvelModel::ImageReader>& Reader()
{
    static ZarvelInstallSlot<ZarvelModel::ImageReader> slot;
    return slot;
}

} // namespace

ZarvelModel::ZarvelModel(FilterRecord* record) : m_imageScene(1, 1, 0, 0, 0, 0), m_filterRecord(record) {}

ZarvelModel::~ZarvelModel() = default;

void ZarvelModel::clearAll()
{
    m_imageScene = ZarvelScene(1, 1, 0, 0, 0, 0);
    m_tool = kDefaultTool;
    m_zoomStop = kDefaultZoomStop;
    m_viewMode = kDefaultViewMode;
    m_imageModeMask = 0;
    m_surroundingKnown = false;
    for (ZarvelCacheRef* held : {&m_originalImage, &m_selectionMask, &m_layersAbove, &m_layersBelow})
        held->reset();
    m_filterRecord = nullptr;
}

void ZarvelModel::Init(long width, long height, int modeMask)
{
    m_imageScene = ZarvelScene(1, 1, 0, 0, static_cast<float>(width), static_cast<float>(height));
    m_imageModeMask = modeMask;
}

void ZarvelModel::FactoryDefaults()
{
    m_tool = kDefaultTool;
    m_zoomStop = kDefaultZoomStop;
    m_viewMode = kDefaultViewMode;
}

void ZarvelModel::Copy(const ZarvelModel* other)
{
    if (other == nullptr)
        return;
    m_surroundingKnown = other->m_surroundingKnown;
    m_filterRecord = other->m_filterRecord;
}

int ZarvelModel::SetSurroundingLayers(ZarvelPSImageCache* above, ZarvelPSImageCache* below)
{
    m_layersAbove = ZarvelCacheRef::Retain(above);
    m_layersBelow = ZarvelCacheRef::Retain(below);
    // Set even when both caches are null: GetSurroundingLayers then hands out the nulls instead of
    // building composites.
    m_surroundingKnown = true;
    return 0;
}

int ZarvelModel::GetOriginalImage(ZarvelPSImageCache*& cache) { return ReadOriginalImage(cache); }

bool ZarvelModel::CanReadOriginalImage() const
{
    return m_filterRecord != nullptr || Reader().Current();
}

void ZarvelModel::SetImageReader(ImageReader reader) { Reader().Install(std::move(reader)); }

void ZarvelModel::SetOriginalImage(ZarvelPSImageCache* cache) { m_originalImage = ZarvelCacheRef::Retain(cache); }

int ZarvelModel::ReadOriginalImage(ZarvelPSImageCache*& cache)
{
    // A kept image wins over the reader, so a newly installed reader has no effect here until the
    // image is forgotten or cleared.
    if (m_originalImage) {
        cache = m_originalImage.get();
        return 0;
    }
    // A local copy of the function, so it stays valid even if another reader is installed while it
    // runs.
    const ImageReader reader = Reader().Current();
    ZarvelCacheRef fresh = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    const int status =
        reader ? reader(*fresh, m_filterRecord) : ZarvelPSImageIO::GetImageFromPS(fresh.get(), m_filterRecord);
    // The reader logged its failure where it met it.
    if (status != 0)
        return status;
    if (!fresh->IsComplete() || fresh->m_height < 1 || fresh->GetData(0) == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    // The pointer is taken before the move, which empties the local reference; the cache object
    // itself stays the same.
    cache = fresh.get();
    m_originalImage = std::move(fresh);
    return 0;
}

int ZarvelModel::GetSelectionMask(ZarvelPSImageCache*& mask)
{
    mask = m_selectionMask.get();
    if (m_selectionMask)
        return 0;
    ZarvelPSImageCache* original = nullptr;
    // Goes through the virtual getter, so a derived model that supplies its own original also
    // supplies the mask.
    if (const int status = GetOriginalImage(original); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    if (original->m_height < 1 || original->GetMask(0) == nullptr)
        return 0;
    ZarvelCacheRef copy = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(-1, false));
    if (const int status = copy->Create(ZarvelPSImageCache::kModeGray, original->m_width, original->m_height, 1, 1, 0,
                                        0, 0);
        status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // Copies row by row, as the two caches need not share a row stride; the mask has one byte per
    // pixel, so a row is width bytes.
    for (int row = 0; row < original->m_height; ++row)
        std::memcpy(copy->GetData(row), original->GetMask(row), static_cast<size_t>(original->m_width));
    mask = copy.get();
    m_selectionMask = std::move(copy);
    return 0;
}
