#pragma once

#include <functional>
#include <memory>

#include "Kalvane_ModeDialog.h"

// The services of the guided window, through which its controller reaches
// everything it shows: besides what every work-mode window offers
// (Kalvane_ModeDialog), the step text and images, the step-description
// inspector and the click sound of a pick. Every user action becomes one
// HandleMessage call on its event handler (KVWizardMessages.h); it ends its
// modal run with 1 after message 0 answers 1, with 3 after 81 answers 1,
// and with 2 on Cancel.
//
// Kalvane_WizardDialogHeadless is the window without a display (tests and
// every silent replay); the interactive window is a Qt form that only
// implements this interface.
class Kalvane_WizardDialog : public Kalvane_ModeDialog {
public:
    // The step's text, number image and name image. A mid step is the skin
    // step before a colour was sampled; the number image counts only the
    // steps shown (the colour-cast steps drop out when automatic colour was
    // chosen, the skin step when it is skipped).
    virtual void SetupStepInfo(int step, bool midStep, bool skipEpiblend, bool choseAutoColor) = 0;
    // The step-description inspector: its text follows the step; it is set
    // up (frame restored, shown unless it was hidden) when the window first
    // becomes main, and shown or hidden by the more-info button.
    virtual void setupStepMoreInfo(int step, bool midStep) = 0;
    virtual void initStepInspector() = 0;
    virtual void toggleStepInspector() = 0;
    // The click sound of a chosen variation; silent where there is no
    // audio device.
    virtual void playClickSound() = 0;
    // Runs work once `seconds` have passed, from the window's own event
    // loop, unless the window is gone by then. False (and nothing run) for
    // a window without an event loop: the caller then waits itself.
    virtual bool runAfter(double seconds, std::function<void()> work) = 0;
};

// Makes the guided window (its interface loaded, its frame restored); null
// when it cannot be made.
using Kalvane_WizardDialogFactory = std::function<std::unique_ptr<Kalvane_WizardDialog>()>;
