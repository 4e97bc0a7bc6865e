/*
 * Plays the guided window without a display, keeping the current step and the inspector's
 * visibility as state and recording each change as text.
 */
#include "Kalvane_WizardDialogHeadless.h"

#include "KVWizardMessages.h"

void Kalvane_WizardDialogHeadless::SetupStepInfo(int step, bool midStep, bool skipEpiblend, bool choseAutoColor)
{
    m_step = step;
    m_midStep = midStep;
    // Step 3 with midStep and choseAutoColor gives "step 3 mid autocolor".
    Record("step " + std::to_string(step) + (midStep ? " mid" : "") + (skipEpiblend ? " noskin" : "") +
           (choseAutoColor ? " autocolor" : ""));
}

void Kalvane_WizardDialogHeadless::setupStepMoreInfo(int step, bool midStep)
{
    // Leaves m_step and m_midStep as SetupStepInfo set them.
    Record("inspector step " + std::to_string(step) + (midStep ? " mid" : ""));
}

void Kalvane_WizardDialogHeadless::toggleStepInspector()
{
    // Flipped first, so the record names the new state.
    m_inspectorShown = !m_inspectorShown;
    Record(m_inspectorShown ? "inspector shown" : "inspector hidden");
}

int Kalvane_WizardDialogHeadless::ResultOfClosingMessage(int id)
{
    switch (id) {
    case kMsgOK:
        return kDialogResultOK;
    case kMsgGoPro:
        return kDialogResultSwitchMode;
    default:
        return 0;
    }
}
