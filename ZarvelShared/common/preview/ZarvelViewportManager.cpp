/*
 * Keeps a list of rectangles under caller-chosen ids and applies one of them to GL on request. The
 * lookups by id go through GetViewportParams, and MakeCurrent is the one place that touches GL, so
 * it needs a current context.
 */
#include "ZarvelViewportManager.h"

#include "ZarvelErrors.h"
#include "ZarvelGL.h"
#include "ZarvelUtils.h"

// Ids are not checked for duplicates; lookups return the earliest entry with an id.
int ZarvelViewportManager::CreateViewport(int id, int x, int y, int width, int height)
{
    m_viewportList.push_back(Viewport{id, x, y, width, height});
    return id;
}

// Do not keep the pointer across adding or removing viewports, as the list may move its entries.
const ZarvelViewportManager::Viewport* ZarvelViewportManager::GetViewportParams(int id) const
{
    for (const Viewport& viewport : m_viewportList)
        if (viewport.id == id)
            return &viewport;
    return nullptr;
}

ZarvelViewportManager::Viewport* ZarvelViewportManager::Find(int id)
{
    return const_cast<Viewport*>(GetViewportParams(id));
}

int ZarvelViewportManager::GetViewportByIdx(int index) const
{
    return index >= 0 && index < GetViewportCount() ? m_viewportList[static_cast<size_t>(index)].id : -1;
}

void ZarvelViewportManager::RemoveAllViewports()
{
    m_viewportList.clear();
    m_currentViewportID = -1;
}

// Where viewports overlap, the one created first wins; -1 means that none was hit.
int ZarvelViewportManager::HitTest(VPoint point) const
{
    for (const Viewport& viewport : m_viewportList) {
        const VRect rect{viewport.y, viewport.x, viewport.y + viewport.height, viewport.x + viewport.width};
        if (ZarvelUtils::pointInRect(point, rect, 0))
            return viewport.id;
    }
    return -1;
}

int ZarvelViewportManager::MakeCurrent(int id)
{
    const Viewport* viewport = GetViewportParams(id);
    if (viewport == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    glViewport(viewport->x, viewport->y, viewport->width, viewport->height);
    // Recorded only for a known id, so a failed call leaves the previous viewport current.
    m_currentViewportID = id;
    return 0;
}

// Changes the record only: GL takes the new rectangle at the next MakeCurrent, even for the
// current viewport.
int ZarvelViewportManager::SetViewportDims(int id, int x, int y, int width, int height)
{
    Viewport* viewport = Find(id);
    if (viewport == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    *viewport = Viewport{id, x, y, width, height};
    return 0;
}

int ZarvelViewportManager::GetViewportDims(int id, int* x, int* y, int* width, int* height) const
{
    const Viewport* viewport = GetViewportParams(id);
    if (viewport == nullptr) {
        // The four outputs are left untouched when the id is unknown.
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    *x = viewport->x;
    *y = viewport->y;
    *width = viewport->width;
    *height = viewport->height;
    return 0;
}
