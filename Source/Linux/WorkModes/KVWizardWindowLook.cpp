/*
 * Dresses the wizard window by finding its child views by object name: one function adds the grey
 * fills and frames, the other shows a step's explanation, number picture and name. A child that
 * isn't found is skipped, so the same calls work on a window with fewer parts. The step's data
 * comes from KVWizardStepInfoFor, and its name image serves here as the key to a text title.
 */
#include "KVWizardWindowLook.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <string_view>

#include "KVIdentifiers.h"
#include "KVInterfaceFile.h"
#include "KVWizardStepInfo.h"
#include "ZVWPainters.h"
#include "ZVWViews.h"
#include "ZarvelStringUtils.h"

namespace {

QColor WizardBarGrey(int level)
{
    return QColor(level, level, level);
}

// The step names, drawn as text where the name images would stand.
struct KVWizardStepTitle {
    // The key, compared with the nameImage of the step info; it must match in case too, as in
    // "wizstepname_Sharpness".
    const char* nameImage;
    const char* title;
};
const KVWizardStepTitle kWizardStepTitles[] = {
    {"wizstepname_dynamic_range", "Dynamic Range"}, {"wizstepname_auto_color", "Automatic Colour"},
    {"wizstepname_brightness", "Brightness"},       {"wizstepname_cast_removal", "Colour Cast"},
    {"wizstepname_epiblend", "Skin Tone"},          {"wizstepname_Sharpness", "Sharpness"},
    {"wizstepname_summary", "Summary"},
};

const char* StepTitle(const char* nameImage)
{
    // The string_view makes this a comparison of characters; two plain pointers would compare by
    // address. A name not in the table gives an empty title, which blanks the label.
    for (const KVWizardStepTitle& entry : kWizardStepTitles)
        if (std::string_view(entry.nameImage) == nameImage)
            return entry.title;
    return "";
}

} // namespace

void KVPaintWizardBars(QWidget& window)
{
    const QColor stroke = WizardBarGrey(142);
    if (auto* toolbar = window.findChild<ZVWView*>("_toolbarView"))
        toolbar->AddPainter(std::make_shared<ZVWToolbarPainter>(WizardBarGrey(47), stroke));
    if (auto* well = window.findChild<ZVWView*>("_previewWell"))
        well->AddPainter(ZVWMakePainter<ZVWFrameRectPainter>(stroke));
    if (auto* stepBar = window.findChild<ZVWView*>("_stepToolbarView")) {
        stepBar->AddPainter(ZVWMakePainter<ZVWFillRectPainter>(WizardBarGrey(78)));
        stepBar->AddPainter(ZVWMakePainter<ZVWFrameRectPainter>(stroke));
    }
}

void KVShowWizardStep(QWidget& window, int step, bool midStep, bool skipEpiblend, bool choseAutoColor)
{
    // An unknown step leaves the window as it was.
    const auto info = KVWizardStepInfoFor(step, midStep, skipEpiblend, choseAutoColor);
    if (!info)
        return;
    const std::string text =
        ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", info->textKey);
    // An empty text keeps the explanation that is already showing.
    if (!text.empty())
        if (auto* label = window.findChild<QLineEdit*>("mStepInfoLabel"))
            label->setText(QString::fromStdString(text));
    // Without the number picture the work stops here: the explanation has changed by then, but
    // button, picture and step name keep their former state.
    const QPixmap number(KVWorkModesResource(QString("steps/%1.png").arg(info->numberImage)));
    if (number.isNull())
        return;
    // The icon size has to follow the picture, else the button would scale a larger one down to
    // its default icon size.
    if (auto* button = window.findChild<QAbstractButton*>("CurrentStepButton")) {
        button->setIcon(number);
        button->setIconSize(number.size());
    }
    if (auto* view = window.findChild<QLabel*>("CurrentStepImageView"))
        view->setPixmap(number);
    if (auto* name = window.findChild<QLabel*>("_currentStepTitleImageView"))
        name->setText(QString::fromUtf8(StepTitle(info->nameImage)));
}
