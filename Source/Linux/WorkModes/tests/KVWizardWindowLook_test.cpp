// The guided window's interface file with its look and step display.
#include "KVWizardWindowLook.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

#include <memory>

#include "KVInterfaceFile.h"
#include "QtTestApp.h"
#include "WindowArtefacts.h"
#include "support/Outlet.h"

namespace {

// Each test gets a freshly loaded window with its bars already set up for painting. The window is
// never shown; its labels are read directly or it is rendered with grab().
class WizardWindowLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        window.reset(KVLoadInterfaceFile("KVWizardDialog"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // window without checking it again.
        ASSERT_NE(window, nullptr);
        KVPaintWizardBars(*window);
    }
    QImage Shown(const char* view) { return Outlet<QLabel>(*window, view).pixmap().toImage(); }
    // Loads the picture straight from the resources, as the reference for what a label shows. A
    // missing file gives a null image.
    static QImage Step(const char* name) { return QImage(KVWorkModesResource(QString("steps/%1.png").arg(name))); }

    std::unique_ptr<QWidget> window;
};

TEST_F(WizardWindowLook, TheInterfaceFilesHaveEveryOutlet)
{
    // The names are looked up at any depth below the window, and a missing one does not stop the
    // loop, so a single run reports them all.
    for (const char* outlet : {"_previewWell",
                               "_toolbarView",
                               "_stepToolbarView",
                               "mStepInfoLabel",
                               "mToolBox",
                               "mDropperToolBox",
                               "_goProButton",
                               "ApplyButton",
                               "CancelButton",
                               "PreviewView",
                               "PanModeButton",
                               "ZoomModeButton",
                               "SelectModeButton",
                               "mLogoButton",
                               "StepSlider",
                               "mLessLabel",
                               "mMoreLabel",
                               "DropperModeButton",
                               "NextStepButton",
                               "PrevStepButton",
                               "CurrentStepButton",
                               "CurrentStepImageView",
                               "_currentStepTitleImageView",
                               "MoreInfoButton"})
        EXPECT_NE(window->findChild<QWidget*>(outlet), nullptr) << outlet;
    std::unique_ptr<QWidget> inspector(KVLoadInterfaceFile("KVWizardInfoDialog"));
    ASSERT_NE(inspector, nullptr);
    for (const char* outlet : {"DescriptionLabel", "DescriptionView"})
        EXPECT_NE(inspector->findChild<QWidget*>(outlet), nullptr) << outlet;
}

// One step as the window is asked to show it, with the number picture and title it must then
// display. The step counts from 0, the pictures from 1.
struct StepCase {
    int step;
    bool skipEpiblend, choseAutoColor;
    const char* image;
    const char* name;
};

TEST_F(WizardWindowLook, StepsShowTheirNumberImages)
{
    // The picture number is the step plus one, less the steps the choices leave out. With both
    // flags false, step 9 shows 10. Choosing automatic colour takes off four, so step 7 shows 4
    // instead of 8, and skipping the epiblend step takes off one more, so step 9 shows 5.
    const StepCase cases[] = {
        {0, false, false, "wizardstep1", "Dynamic Range"}, {1, false, false, "wizardstep2", "Automatic Colour"},
        {2, false, false, "wizardstep3", "Brightness"},    {6, false, false, "wizardstep7", "Colour Cast"},
        {7, false, true, "wizardstep4", "Skin Tone"},      {8, true, true, "wizardstep4", "Sharpness"},
        {9, true, true, "wizardstep5", "Summary"},         {9, false, false, "wizardstep10", "Summary"},
    };
    window->resize(960, 680);
    for (const StepCase& c : cases) {
        KVShowWizardStep(*window, c.step, false, c.skipEpiblend, c.choseAutoColor);
        const QImage expected = Step(c.image);
        // Two null images compare equal, so without this check a missing picture could pass
        // unnoticed.
        ASSERT_FALSE(expected.isNull()) << c.image;
        // QImage treats images of different formats as unequal, and a trip through a pixmap can
        // change the format, so the shown picture is converted first.
        EXPECT_EQ(Shown("CurrentStepImageView").convertToFormat(expected.format()), expected) << c.step;
        EXPECT_FALSE(Outlet<QAbstractButton>(*window, "CurrentStepButton").icon().isNull());
        EXPECT_EQ(Outlet<QLabel>(*window, "_currentStepTitleImageView").text().toStdString(), c.name) << c.step;
        if (c.step == 0 || c.step == 6)
            SaveWindowArtefact(*window, QString("step%1").arg(c.step + 1));
    }
    // Outside the steps nothing changes.
    KVShowWizardStep(*window, 10, false, false, false);
    // Step 10 is one past the last, so the label must still hold the picture of the last case
    // above. That case has to stay the final row of the table for this to hold.
    EXPECT_EQ(Shown("CurrentStepImageView").convertToFormat(QImage::Format_ARGB32),
              Step("wizardstep10").convertToFormat(QImage::Format_ARGB32));
}

TEST_F(WizardWindowLook, TheBarsArePaintedInTheirGreys)
{
    window->resize(960, 680);
    // grab() comes before the points are worked out because it also lays out a window that was
    // never shown. Before that, the bars may not have their final places.
    const QImage shown = window->grab().toImage();
    const auto& toolbar = Outlet<QWidget>(*window, "_toolbarView");
    const auto& stepBar = Outlet<QWidget>(*window, "_stepToolbarView");
    const QPoint inStepBar = stepBar.mapTo(window.get(), QPoint(stepBar.width() / 2, stepBar.height() - 3));
    // The point is 3 pixels above the bar's lower edge, halfway across, and must have exactly this
    // grey.
    EXPECT_EQ(qGray(shown.pixel(inStepBar)), 78);
    const QPoint inToolbar = toolbar.mapTo(window.get(), QPoint(toolbar.width() / 3, toolbar.height() / 2));
    // Only an upper limit is set here, but it lies below the step bar's 78, so the two bars cannot
    // be mistaken for each other.
    EXPECT_LT(qGray(shown.pixel(inToolbar)), 70);
}

} // namespace
