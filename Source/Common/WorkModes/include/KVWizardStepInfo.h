#pragma once

#include <optional>

// What the guided window shows for a step (0 to 9): the step text's key in
// the strings table, the step number image and the step name image. The
// number image counts only the steps shown: the four colour-cast steps
// drop out when automatic colour was chosen, the skin step when it is
// skipped. A mid step is the skin step before a colour was sampled.
struct KVWizardStepInfo {
    const char* textKey;
    const char* numberImage;
    const char* nameImage;
};
std::optional<KVWizardStepInfo> KVWizardStepInfoFor(int step, bool midStep, bool skipEpiblend, bool choseAutoColor);

// The key of the step-description inspector's text; it follows the step
// index, not the renumbered images. Null for a step outside 0 to 9.
const char* KVWizardMoreInfoKey(int step, bool midStep);
