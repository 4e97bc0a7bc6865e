#pragma once

#include <memory>
#include <string>

class QWidget;

// The guided window's step-description inspector ("KVWizardInfoDialog"): a
// floating dark HUD panel (Kalvane_LmHUDWindow: title bar, close button
// that hides it) beside the guided window with the longer description of
// the current step. It never takes the keyboard from the guided window.
// Its frame and whether it was open are kept under
// "DescriptionInspectorFrame" and "DescriptionInspectorVisible" when it
// goes.
class KVQtStepInfoPanel {
public:
    // Null when the interface file cannot be loaded (logged). The close
    // button's picture comes from the pictures folder (empty: the filter
    // bundle's resources).
    static std::unique_ptr<KVQtStepInfoPanel> Create(QWidget* parent = nullptr, const std::string& picturesFolder = {});
    ~KVQtStepInfoPanel();

    // The first call only: the saved frame (none saved: beside its parent
    // window when the screen has room, covering no variation, else at the
    // window's top right), and shown unless the user hid it in an earlier
    // run.
    void Init();
    void Show();
    void Hide();
    bool IsVisible() const;
    // The more-info button: hides a shown panel, shows a hidden one.
    void Toggle();
    // The step's description; a missing text leaves the one shown.
    void SetupStepMoreInfo(int step, bool midStep);

    QWidget& Panel() const { return *m_panel; }
    // The width its first place beside the window takes on the screen,
    // with the gaps and a window manager's frame.
    int RoomBeside() const;

private:
    explicit KVQtStepInfoPanel(std::unique_ptr<QWidget> panel);
    void PlaceFirstTime();

    std::unique_ptr<QWidget> m_panel;
    bool m_initialized = false;
};
