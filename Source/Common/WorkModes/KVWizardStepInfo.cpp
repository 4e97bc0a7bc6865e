/*
 * Looks up the texts and images that describe a wizard step, from fixed tables indexed by the
 * internal step, 0 to 9. The number shown to the user is worked out separately, because some
 * choices leave steps out and the later ones then move up. Steps outside the range give an empty
 * optional or a null key.
 */
#include "KVWizardStepInfo.h"

#include <array>

namespace {

constexpr int kStepCount = 10;
constexpr int kSkinStep = 7;
constexpr int kLastCastStep = 6;

// "wizardstepN" for the N-th step shown.
constexpr std::array<const char*, 11> kNumberImages = {
    nullptr,       "wizardstep1", "wizardstep2", "wizardstep3", "wizardstep4",  "wizardstep5",
    "wizardstep6", "wizardstep7", "wizardstep8", "wizardstep9", "wizardstep10",
};

constexpr std::array<const char*, kStepCount> kNameImages = {
    "wizstepname_dynamic_range", "wizstepname_auto_color",   "wizstepname_brightness",   "wizstepname_cast_removal",
    "wizstepname_cast_removal",  "wizstepname_cast_removal", "wizstepname_cast_removal", "wizstepname_epiblend",
    "wizstepname_Sharpness",     "wizstepname_summary",
};

constexpr std::array<const char*, kStepCount> kTextKeys = {
    "(STR_WIZARD_INFO_STEP_1)", "(STR_WIZARD_INFO_STEP_2)",  "(STR_WIZARD_INFO_STEP_3)", "(STR_WIZARD_INFO_STEP_4)",
    "(STR_WIZARD_INFO_STEP_5)", "(STR_WIZARD_INFO_STEP_6)",  "(STR_WIZARD_INFO_STEP_7)", "(STR_WIZARD_INFO_STEP_8_1)",
    "(STR_WIZARD_INFO_STEP_9)", "(STR_WIZARD_INFO_SUMMARY)",
};

constexpr std::array<const char*, kStepCount> kMoreInfoKeys = {
    "(STR_WIZARD_MOREINFO_STEP_1)",  "(STR_WIZARD_MOREINFO_STEP_2)",   "(STR_WIZARD_MOREINFO_STEP_3)",
    "(STR_WIZARD_MOREINFO_STEP_4)",  "(STR_WIZARD_MOREINFO_STEP_5)",   "(STR_WIZARD_MOREINFO_STEP_6)",
    "(STR_WIZARD_MOREINFO_STEP_7)",  "(STR_WIZARD_MOREINFO_STEP_8_1)", "(STR_WIZARD_MOREINFO_STEP_9)",
    "(STR_WIZARD_MOREINFO_SUMMARY)",
};

// The number of the step as shown: the colour-cast steps (3 to 6) count
// only without automatic colour, the skin step only when it is not skipped.
int ShownNumber(int step, bool skipEpiblend, bool choseAutoColor)
{
    // Step 8 is shown as 9 when nothing is left out, as 5 with automatic colour, and as 4 when the
    // skin step is skipped too.
    int number = step + 1;
    if (step > kLastCastStep && choseAutoColor)
        number -= 4;
    if (step > kSkinStep && skipEpiblend)
        number -= 1;
    return number;
}

} // namespace

std::optional<KVWizardStepInfo> KVWizardStepInfoFor(int step, bool midStep, bool skipEpiblend, bool choseAutoColor)
{
    if (step < 0 || step >= kStepCount)
        return std::nullopt;
    // midStep matters for the skin step alone, which has two texts; its images stay the same.
    const char* text = step == kSkinStep && midStep ? "(STR_WIZARD_INFO_STEP_8_0)" : kTextKeys[step];
    return KVWizardStepInfo{text, kNumberImages[ShownNumber(step, skipEpiblend, choseAutoColor)], kNameImages[step]};
}

const char* KVWizardMoreInfoKey(int step, bool midStep)
{
    if (step < 0 || step >= kStepCount)
        return nullptr;
    // Makes the same choice as KVWizardStepInfoFor, so both keys speak of the same half of the
    // skin step.
    return step == kSkinStep && midStep ? "(STR_WIZARD_MOREINFO_STEP_8_0)" : kMoreInfoKeys[step];
}
