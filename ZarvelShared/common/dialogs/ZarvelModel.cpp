#include "ZarvelModel.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "ZarvelErrors.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"

namespace {

struct ReaderSlot {
    std::mutex lock;
    ZarvelModel::ImageReader reader;
};

ReaderSlot& Reader()
{
    static ReaderSlot slot;
    return slot;
}

} // namespace

void ZarvelModel::Hold(ZarvelPSImageCache*& slot, ZarvelPSImageCache* cache)
{
    if (cache != nullptr)
        cache->Retain();
    ZarvelPSImageCache::Release(slot);
    slot = cache;
}

ZarvelModel::ZarvelModel(FilterRecord* record) : m_imageScene(1, 1, 0, 0, 0, 0), m_filterRecord(record) {}

ZarvelModel::~ZarvelModel() { ReleaseCaches(); }

void ZarvelModel::ReleaseCaches()
{
    ZarvelPSImageCache::Release(m_originalImage);
    ZarvelPSImageCache::Release(m_selectionMask);
    ZarvelPSImageCache::Release(m_layersAbove);
    ZarvelPSImageCache::Release(m_layersBelow);
}

void ZarvelModel::clearAll()
{
    m_imageScene = ZarvelScene(1, 1, 0, 0, 0, 0);
    m_tool = kDefaultTool;
    m_zoomStop = kDefaultZoomStop;
    m_viewMode = kDefaultViewMode;
    m_imageModeMask = 0;
    m_surroundingKnown = false;
    m_originalImage = m_selectionMask = m_layersAbove = m_layersBelow = nullptr;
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
    Hold(m_layersAbove, above);
    Hold(m_layersBelow, below);
    m_surroundingKnown = true;
    return 0;
}

int ZarvelModel::GetOriginalImage(ZarvelPSImageCache*& cache) { return ReadOriginalImage(cache); }

void ZarvelModel::SetImageReader(ImageReader reader)
{
    ReaderSlot& slot = Reader();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.reader = std::move(reader);
}

void ZarvelModel::SetOriginalImage(ZarvelPSImageCache* cache) { Hold(m_originalImage, cache); }

int ZarvelModel::ReadOriginalImage(ZarvelPSImageCache*& cache)
{
    if (m_originalImage != nullptr) {
        cache = m_originalImage;
        return 0;
    }
    ImageReader reader;
    {
        ReaderSlot& slot = Reader();
        std::lock_guard<std::mutex> guard(slot.lock);
        reader = slot.reader;
    }
    auto* fresh = new ZarvelPSImageCache(0, true);
    const int status = reader ? reader(*fresh, m_filterRecord) : ZarvelPSImageIO::GetImageFromPS(fresh, m_filterRecord);
    if (status != 0) {
        ZARVEL_LOG_EVENT(status);
        ZarvelPSImageCache::Release(fresh);
        return status;
    }
    if (!fresh->IsComplete() || fresh->m_height < 1 || fresh->GetData(0) == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        ZarvelPSImageCache::Release(fresh);
        return kZarvelOutOfMemory;
    }
    m_originalImage = fresh;
    cache = fresh;
    return 0;
}

int ZarvelModel::GetSelectionMask(ZarvelPSImageCache*& mask)
{
    mask = m_selectionMask;
    if (m_selectionMask != nullptr)
        return 0;
    ZarvelPSImageCache* original = nullptr;
    if (const int status = GetOriginalImage(original); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    if (original->m_height < 1 || original->GetMask(0) == nullptr)
        return 0;
    auto* copy = new ZarvelPSImageCache(-1, false);
    if (const int status = copy->Create(ZarvelPSImageCache::kModeGray, original->m_width, original->m_height, 1, 1, 0,
                                        0, 0);
        status != 0) {
        ZARVEL_LOG_EVENT(status);
        ZarvelPSImageCache::Release(copy);
        return status;
    }
    for (int row = 0; row < original->m_height; ++row)
        std::memcpy(copy->GetData(row), original->GetMask(row), static_cast<size_t>(original->m_width));
    m_selectionMask = copy;
    mask = copy;
    return 0;
}
