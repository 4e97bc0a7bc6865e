#pragma once

#include <vector>

#include "ZarvelExport.h"
#include "ZarvelGeometry.h"

// The viewports of a preview pane, in GL window coordinates (x from the
// left, y from the bottom), kept in creation order, and which one is
// current (-1 for none).
class ZARVEL_EXPORT ZarvelViewportManager {
public:
    struct Viewport {
        int id, x, y, width, height;
        bool operator==(const Viewport&) const = default;
    };

    // Appends a record (duplicate ids are not checked); returns the id.
    int CreateViewport(int id, int x, int y, int width, int height);
    // The first record with the id, or null.
    const Viewport* GetViewportParams(int id) const;
    int GetCurrentViewport() const { return m_currentViewportID; }
    int GetViewportCount() const { return static_cast<int>(m_viewportList.size()); }
    // -1 for an index out of range.
    int GetViewportByIdx(int index) const;
    void RemoveAllViewports();
    // The first viewport whose rectangle holds the point, edges included;
    // -1 when none. The point is in the records' coordinates (y up).
    int HitTest(VPoint point) const;
    // Sets the GL viewport (a context must be current) and the current id;
    // 1005 for an unknown id (logged).
    [[nodiscard]] int MakeCurrent(int id);
    [[nodiscard]] int SetViewportDims(int id, int x, int y, int width, int height);
    [[nodiscard]] int GetViewportDims(int id, int* x, int* y, int* width, int* height) const;

private:
    Viewport* Find(int id);

    std::vector<Viewport> m_viewportList;
    int m_currentViewportID = -1;
};
