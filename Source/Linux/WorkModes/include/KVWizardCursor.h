#pragma once

#include <QCursor>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

// The cursor set of both work modes over their previews, by index: 0 the
// arrow, 1 the pan hand, 2 zoom in, 3 zoom out, 4 zoom at its limit, 5
// crop (made but selected by neither mode), 6 the dropper. The set only
// makes and activates cursors (as the application's override cursor); the
// controllers choose the index. Main thread only.
//
// A set made for a widget shows its cursors on that widget alone (the
// preview of a work-mode window), not as the application's override.
class KVWizardCursor {
public:
    static constexpr int kCursorCount = 7;
    static constexpr int kDropper = 6;

    KVWizardCursor() = default;
    explicit KVWizardCursor(QWidget* target) : m_target(target) {}
    KVWizardCursor(const KVWizardCursor&) = delete;
    KVWizardCursor& operator=(const KVWizardCursor&) = delete;
    // Takes back the override cursors it set.
    virtual ~KVWizardCursor();

    // Makes the cursors from their images ("ToolHand_C", "Zoomin_C",
    // "ZoomOut_C", "ZoomLimit_C", "ToolCrop_C", "Dropper_C"; hot spot
    // (10, 10), the dropper's (6, 25)) and activates the arrow. An image
    // that cannot be found leaves its index without a cursor.
    void init();
    // Stores the index (also one out of range) and activates its cursor;
    // indices out of 0..6 take the arrow, an index without a cursor leaves
    // the pointer as it was.
    void setCurrentCursor(int index);
    int getCurrentCursor() const { return m_currentIndex; }
    // Activates the current cursor again.
    void set();
    // Forgets every cursor; the index becomes -1.
    void clearAll();

    const std::optional<QCursor>& CursorAt(int index) const;
    static QPoint HotSpot(int index);

private:
    std::array<std::optional<QCursor>, kCursorCount> m_cursors;
    QPointer<QWidget> m_target;
    const QCursor* m_currentCursor = nullptr;
    int m_currentIndex = -1;
    int m_overrides = 0;
};
