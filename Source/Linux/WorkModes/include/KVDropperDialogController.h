#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZarvelGeometry.h"

class QWidget;
class ZarvelMessageHandler;

// The colour-readout panel of the full-control mode ("KVDropperDialogMac"):
// the colours of the 5 x 5 preview pixels around the pointer as swatches
// and the centre pixel as "R %3d G %3d B %3d". It floats over the window
// without taking the keyboard focus, keeps its place between runs
// ("kDropperFrameKey") and posts 172 when the user closes it.
class KVDropperDialogController {
public:
    // The processed colour at a point of the preview; false (and black)
    // off the image.
    using ColorSource = std::function<bool(VPoint local, uint8_t rgb[3])>;

    // A dark HUD panel; its close button's picture is read from the
    // pictures folder (the filter bundle's resources when empty).
    explicit KVDropperDialogController(QWidget* over, const std::string& picturesFolder = {});
    // Stores the panel's frame.
    ~KVDropperDialogController();

    // Restores the frame, once; 0.
    int Init();
    // Beside the window (right of it, else left of it, near its top; else
    // over the top right of the area given, or of the window), the whole
    // panel inside the screen's available area. A place it had before (from
    // an earlier run, or moved by the user) stays while it lies off the
    // window or inside the area.
    void PlaceBeside(const QWidget& window, const QWidget* area = nullptr);
    void SetColorSource(ColorSource source) { m_source = std::move(source); }
    void SetEventHandler(ZarvelMessageHandler* handler) { m_handler = handler; }
    void Show();
    void Hide();
    bool IsVisible() const;
    void UpdateViewFromDropperAt(VPoint local);

    // The panel (tests).
    QWidget* Panel() const { return m_panel.get(); }

private:
    class CloseWatcher;

    std::unique_ptr<QWidget> m_panel;
    std::unique_ptr<CloseWatcher> m_closeWatcher;
    ColorSource m_source;
    ZarvelMessageHandler* m_handler = nullptr;
    bool m_initialised = false;
    bool m_placed = false;
};
