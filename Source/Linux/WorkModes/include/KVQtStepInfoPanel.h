#pragma once

#include <memory>

class QWidget;

// The guided window's step-description inspector ("KVWizardInfoDialog"): a
// floating dark panel beside the guided window with the longer description
// of the current step. It never takes the keyboard from the guided window.
// Its frame and whether it was open are kept under
// "DescriptionInspectorFrame" and "DescriptionInspectorVisible" when it
// goes.
class KVQtStepInfoPanel {
public:
    // Null when the interface file cannot be loaded (logged).
    static std::unique_ptr<KVQtStepInfoPanel> Create(QWidget* parent = nullptr);
    ~KVQtStepInfoPanel();

    // The first call only: the saved frame (none saved: the top right of
    // its parent window), and shown unless the user hid it in an earlier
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

private:
    explicit KVQtStepInfoPanel(std::unique_ptr<QWidget> panel);

    std::unique_ptr<QWidget> m_panel;
    bool m_initialized = false;
};
