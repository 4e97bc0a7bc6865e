#pragma once

#include <functional>

#include "ZVWListViews.h"

// The preset list: the framework's self-sizing outline list of one column
// (its height follows its rows and the presets pane grows and shrinks with
// it; the panes' scroll view scrolls the whole stack), whose rows can be
// dragged out but take no drops, drawn by KalvaneTextListCell at one fixed
// row height, with its menu on preset rows only. It reports the pointer's
// movement over its visible part (edges included) so that the window can
// preview the preset under it.
class Kalvane_ListView : public ZVWAutoSizeHierListView {
public:
    // The pointer in the list's visible part (its viewport's coordinates).
    static constexpr int kBaseGrey = 44;

    using PresetMouseMoved = std::function<void(const QPointF& point)>;

    explicit Kalvane_ListView(QWidget* parent = nullptr);

    void setPresetMouseMovedHandler(PresetMouseMoved handler) { m_presetMouseMoved = std::move(handler); }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PresetMouseMoved m_presetMouseMoved;
};
