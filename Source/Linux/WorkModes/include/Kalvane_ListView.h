#pragma once

#include <QTreeView>

#include <functional>

// The preset list: an outline view of one column whose rows can be dragged
// out but take no drops, drawn by KalvaneTextListCell, that reports the
// pointer's movement over its visible part (edges included) so that the
// window can preview the preset under it.
class Kalvane_ListView : public QTreeView {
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
