#pragma once

#include <QCursor>

#include <array>
#include <optional>
#include <string>

#include "ZarvelExport.h"

// The preview's cursor set: arrow, hand, zoom in, zoom out, zoom limit,
// crop, current, blank, and the number of the current one (-1 until
// init). Images come from the resources of the bundle with the
// identifier ("ToolHand_C.png" ...), hot spot (10, 10). The current cursor
// is the application's override cursor.
class ZARVEL_EXPORT ZarvelCursor {
public:
    enum Slot : int { kArrow = 0, kHand, kZoomIn, kZoomOut, kZoomLimit, kCrop, kCurrent, kBlank, kSlotCount };

    ZarvelCursor() = default;
    ZarvelCursor(const ZarvelCursor&) = delete;
    ZarvelCursor& operator=(const ZarvelCursor&) = delete;
    virtual ~ZarvelCursor();

    void init(const char* bundleIdentifier);
    // 1 hand, 2 zoom in, 3 zoom out, 4 zoom limit, 5 crop, 6 blank, any
    // other number the arrow.
    void setCurrentCursor(int number);
    int getCurrentCursor() const { return m_current; }
    void set();
    void hide();
    void show();
    void clearAll();

    const std::optional<QCursor>& CursorAt(Slot slot) const { return m_cursors[static_cast<size_t>(slot)]; }

private:
    std::array<std::optional<QCursor>, kSlotCount> m_cursors;
    int m_current = -1;
    int m_overrides = 0;  // override cursors this set pushed
};
