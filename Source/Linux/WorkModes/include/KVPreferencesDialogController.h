#pragma once

#include <memory>

#include "DialogBaseController.h"
#include "ZarvelNativeCheckBox.h"
#include "ZarvelNativePopUpButton.h"

class QDialog;

// The filter's preferences window ("KVPreferencesDialogMac"): where the
// result goes ("Apply to", the index of the pop-up's item), whether a
// launch starts with the welcome chooser and the guided mode ("Start in
// Wizard Mode") and whether the update check runs ("Check for Update").
// Init fills the controls from the preferences (missing keys show 0, on,
// on); Run shows the window modally and, only after OK, stores all three,
// changed or not. Cancel and a close by the window manager store nothing.
class KVPreferencesDialogController : public DialogBaseController {
public:
    enum Result : int { kOK = 1, kCancel = 2 };

    KVPreferencesDialogController();
    ~KVPreferencesDialogController() override;

    // 0, or 1002 when the window cannot be made (logged).
    [[nodiscard]] int Init();
    // Always 1; without a window nothing is shown or stored.
    int Run();
    long HandleMessage(int message, long parameter, double value) override { return 0; }

    // The window while it lives (tests), and the result of the last run.
    QDialog* Window() const { return m_window.get(); }
    int DialogResult() const { return m_result; }

private:
    std::unique_ptr<QDialog> m_window;
    ZarvelNativePopUpButton m_applyTo;
    ZarvelNativeCheckBox m_startInWizardMode;
    ZarvelNativeCheckBox m_checkForUpdate;
    int m_result = kCancel;
};
