#pragma once

#include "Kalvane_ModeDialogHeadless.h"
#include "Kalvane_WizardDialog.h"

// The guided window without a display: used by every silent replay and by
// the tests. Its modal run ends with 1 after message 0 answers 1, with 3
// after 81 answers 1, or with 2 (Cancel) when the script runs out.
class Kalvane_WizardDialogHeadless final : public Kalvane_ModeDialogHeadless<Kalvane_WizardDialog> {
public:
    explicit Kalvane_WizardDialogHeadless(ZarvelGLViewPlatform* previewView = nullptr)
        : Kalvane_ModeDialogHeadless(previewView)
    {
    }

    void SetupStepInfo(int step, bool midStep, bool skipEpiblend, bool choseAutoColor) override;
    void setupStepMoreInfo(int step, bool midStep) override;
    void initStepInspector() override { Record("inspector init"); }
    void toggleStepInspector() override;
    void playClickSound() override { Record("click"); }
    bool runAfter(double, std::function<void()>) override { return false; }

    // The step the window shows, and whether it is a mid step.
    int Step() const { return m_step; }
    bool MidStep() const { return m_midStep; }
    bool InspectorShown() const { return m_inspectorShown; }

private:
    int ResultOfClosingMessage(int id) override;

    int m_step = -1;
    bool m_midStep = false;
    bool m_inspectorShown = true;
};
