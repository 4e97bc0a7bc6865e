// The composites of the visible layers above and below the target layer,
// built by scripting the host on a copy of the document.
#include <vector>

#include "ZarvelErrors.h"
#include "ZarvelHostLayerActions.h"
#include "ZarvelModel.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelPSImageIO.h"

namespace {

// Layer ids, each list in ascending host index.
struct LayerLists {
    std::vector<int> below;
    std::vector<int> above;
};

// Sorts the visible layers around the target; group markers are no part
// of a composite.
int CollectLayers(ZarvelHostLayerActions& actions, LayerLists& lists, int& target)
{
    int count = 0;
    if (const int status = actions.GetLayerCount(count); status != 0)
        return ZARVEL_LOGGED(status);
    if (const int status = actions.GetTargetLayerID(target); status != 0)
        return ZARVEL_LOGGED(status);
    bool targetSeen = false;
    // The upper bound is inclusive because ordinary layers count from 1: with a count of 3 the
    // indices 0, 1, 2 and 3 are asked for, and only a failure at 0 is tolerated.
    for (int index = 0; index <= count; ++index) {
        int id = 0;
        if (const int status = actions.GetLayerID(index, id); status != 0) {
            if (index == 0)
                continue;  // only a document with a background layer has index 0
            return ZARVEL_LOGGED(status);
        }
        bool visible = false;
        if (const int status = actions.GetLayerVisible(visible, id); status != 0)
            return ZARVEL_LOGGED(status);
        if (!visible)
            continue;
        // The target goes into neither list and marks the switch from below to above. With visible
        // layers 11, 12, 13, 14 in index order and target 12, below becomes {11} and above {13,
        // 14}.
        if (id == target) {
            targetSeen = true;
            continue;
        }
        bool isGroup = false;
        // A failed group query is not fatal: the layer counts as an ordinary one.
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
int MergeAndRead(ZarvelHostLayerActions& actions, const std::vector<int>& layers, int target, ZarvelCacheRef& out)
{
    for (const int id : layers)
        if (const int status = actions.SelectLayer(id, true); status != 0)
            return ZARVEL_LOGGED(status);
    // The target is dropped after the others were added, so the selection is not emptied on the
    // way. This needs a non-empty list, which the caller checks.
    if (const int status = actions.SelectLayer(target, false); status != 0)
        return ZARVEL_LOGGED(status);
    if (layers.size() > 1)
        if (const int status = actions.MergeLayers(); status != 0)
            return ZARVEL_LOGGED(status);
    // The cache is handed to the caller before the read, so after a failed read it may hold an
    // incomplete image; BuildSurroundingLayers resets it then.
    out = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, false));
    return ZarvelPSImageIO::GetImageFromPS(out.get(), nullptr);
}

} // namespace

int ZarvelModel::GetSurroundingLayers(ZarvelPSImageCache*& above, ZarvelPSImageCache*& below)
{
    above = below = nullptr;
    if (!m_surroundingKnown) {
        // Built into locals, so a failure leaves the members and the known flag as they were and
        // the next call tries again.
        ZarvelCacheRef builtAbove, builtBelow;
        if (const int status = BuildSurroundingLayers(builtAbove, builtBelow); status != 0)
            return status;
        m_layersAbove = std::move(builtAbove);
        m_layersBelow = std::move(builtBelow);
        m_surroundingKnown = true;
    }
    above = m_layersAbove.get();
    below = m_layersBelow.get();
    return 0;
}

int ZarvelModel::BuildSurroundingLayers(ZarvelCacheRef& above, ZarvelCacheRef& below)
{
    ZarvelHostLayerActions* actions = ZarvelHostLayerActions::Installed();
    if (actions == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    LayerLists lists;
    int target = 0;
    if (const int status = CollectLayers(*actions, lists, target); status != 0)
        return status;
    // Nothing visible around the target: success with two null caches and no document copy. The
    // caller still marks the layers known, so the host is not asked again.
    if (lists.above.empty() && lists.below.empty())
        return 0;
    // Merging destroys the separate layers, hence the copy. The ids were collected before this
    // point and are used on the copy, so the code relies on the duplicate keeping them.
    if (const int status = actions->DuplicateDocument(); status != 0)
        return ZARVEL_LOGGED(status);

    // From here every failure closes the copy and keeps nothing.
    int status = 0;
    if (!lists.below.empty())
        status = MergeAndRead(*actions, lists.below, target, below);
    // Goes back to the target after the first merge changed the selection, because MergeAndRead
    // starts from the target when it adds the layers above.
    if (status == 0 && (status = actions->SetTargetLayerID(target, true)) != 0)
        ZARVEL_LOG_EVENT(status);
    if (status == 0 && !lists.above.empty()) {
        // With above {14}, the added layer makes the list {14, temp}, so MergeAndRead takes its
        // merge path. A failed creation skips the lookup, and status keeps the first failing code.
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
    // Runs whatever happened before, with its result held apart so that it cannot hide an earlier
    // failure. A failed close alone still fails the build, and both composites are then dropped.
    const int closed = actions->CloseDocument();
    if (status == 0 && closed != 0)
        status = ZARVEL_LOGGED(closed);
    if (status != 0) {
        above.reset();
        below.reset();
    }
    return status;
}

int ZarvelModel::CreateSelectionLayerMask(int& layerID, bool& created)
{
    created = false;
    ZarvelHostLayerActions* actions = ZarvelHostLayerActions::Installed();
    if (actions == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    bool hasSelection = false;
    if (const int status = actions->IsAnySelection(hasSelection); status != 0)
        return ZARVEL_LOGGED(status);
    if (!hasSelection)
        return 0;
    if (const int status = actions->DuplicateLayer(); status != 0)
        return ZARVEL_LOGGED(status);
    // Set as soon as the layer exists, ahead of the steps that may fail, since the caller depends
    // on it to know that there is something to delete.
    created = true;
    // Reads the copy's id as the current target, which relies on the host making the duplicate the
    // target layer.
    if (const int status = actions->GetTargetLayerID(layerID); status != 0)
        return ZARVEL_LOGGED(status);
    // Must come before the delete: text or shape layers have no pixels to remove until they are
    // rasterised.
    if (const int status = actions->RasterizeLayer(); status != 0)
        return ZARVEL_LOGGED(status);
    if (const int status = actions->PlayEventDelete(); status != 0)
        return ZARVEL_LOGGED(status);
    if (const int status = actions->SetLayerVisible(layerID, true); status != 0)
        return ZARVEL_LOGGED(status);
    return 0;
}

int ZarvelModel::DeleteSelectionLayerMask(int layerID)
{
    ZarvelHostLayerActions* actions = ZarvelHostLayerActions::Installed();
    if (actions == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    if (const int status = actions->DeleteLayer(layerID); status != 0)
        return ZARVEL_LOGGED(status);
    return 0;
}
