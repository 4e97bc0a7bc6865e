// The composites of the visible layers above and below the target layer,
// built by scripting the host on a copy of the document.
#include <vector>

#include "ZarvelErrors.h"
#include "ZarvelHostLayerActions.h"
#include "ZarvelModel.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"

namespace {

struct LayerLists {
    std::vector<int> below;
    std::vector<int> above;
};

int Logged(int code)
{
    ZARVEL_LOG_EVENT(code);
    return code;
}

// Sorts the visible layers around the target; group markers are no part
// of a composite.
int CollectLayers(ZarvelHostLayerActions& actions, LayerLists& lists, int& target)
{
    int count = 0;
    if (const int status = actions.GetLayerCount(count); status != 0)
        return Logged(status);
    if (const int status = actions.GetTargetLayerID(target); status != 0)
        return Logged(status);
    bool targetSeen = false;
    for (int index = 0; index <= count; ++index) {
        int id = 0;
        if (const int status = actions.GetLayerID(index, id); status != 0) {
            if (index == 0)
                continue;  // only a document with a background layer has index 0
            return Logged(status);
        }
        bool visible = false;
        if (const int status = actions.GetLayerVisible(visible, id); status != 0)
            return Logged(status);
        if (!visible)
            continue;
        if (id == target) {
            targetSeen = true;
            continue;
        }
        bool isGroup = false;
        if (actions.GetLayerIsGroup(isGroup, id) != 0)
            isGroup = false;
        if (isGroup)
            continue;
        (targetSeen ? lists.above : lists.below).push_back(id);
    }
    return 0;
}

// Selects the layers without the target, merges them when there are
// several and reads the result into a new cache.
int MergeAndRead(ZarvelHostLayerActions& actions, const std::vector<int>& layers, int target,
                 ZarvelPSImageCache*& out)
{
    for (const int id : layers)
        if (const int status = actions.SelectLayer(id, true); status != 0)
            return Logged(status);
    if (const int status = actions.SelectLayer(target, false); status != 0)
        return Logged(status);
    if (layers.size() > 1)
        if (const int status = actions.MergeLayers(); status != 0)
            return Logged(status);
    out = new ZarvelPSImageCache(0, false);
    return ZarvelPSImageIO::GetImageFromPS(out, nullptr);
}

} // namespace

int ZarvelModel::GetSurroundingLayers(ZarvelPSImageCache*& above, ZarvelPSImageCache*& below)
{
    above = below = nullptr;
    if (!m_surroundingKnown) {
        ZarvelPSImageCache *builtAbove = nullptr, *builtBelow = nullptr;
        if (const int status = BuildSurroundingLayers(builtAbove, builtBelow); status != 0)
            return status;
        ZarvelPSImageCache::Release(m_layersAbove);
        ZarvelPSImageCache::Release(m_layersBelow);
        m_layersAbove = builtAbove;
        m_layersBelow = builtBelow;
        m_surroundingKnown = true;
    }
    above = m_layersAbove;
    below = m_layersBelow;
    return 0;
}

int ZarvelModel::BuildSurroundingLayers(ZarvelPSImageCache*& above, ZarvelPSImageCache*& below)
{
    ZarvelHostLayerActions* actions = ZarvelHostLayerActions::Installed();
    if (actions == nullptr)
        return Logged(kZarvelMissingObject);
    LayerLists lists;
    int target = 0;
    if (const int status = CollectLayers(*actions, lists, target); status != 0)
        return status;
    if (lists.above.empty() && lists.below.empty())
        return 0;
    if (const int status = actions->DuplicateDocument(); status != 0)
        return Logged(status);

    // From here every failure closes the copy and keeps nothing.
    int status = 0;
    if (!lists.below.empty())
        status = MergeAndRead(*actions, lists.below, target, below);
    if (status == 0 && (status = actions->SetTargetLayerID(target, true)) != 0)
        ZARVEL_LOG_EVENT(status);
    if (status == 0 && !lists.above.empty()) {
        if (lists.above.size() == 1) {
            int temp = 0;
            if ((status = actions->NewLayer(kTempLayerName)) != 0 ||
                (status = actions->GetLayerID(kTempLayerName, temp)) != 0)
                ZARVEL_LOG_EVENT(status);
            else
                lists.above.push_back(temp);
        }
        if (status == 0)
            status = MergeAndRead(*actions, lists.above, target, above);
    }
    const int closed = actions->CloseDocument();
    if (status == 0 && closed != 0)
        status = Logged(closed);
    if (status != 0) {
        ZarvelPSImageCache::Release(above);
        ZarvelPSImageCache::Release(below);
    }
    return status;
}
