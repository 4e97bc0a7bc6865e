// The full-control window as a photographer meets it, with the real
// controller on real pixels: what the screen shows at Fit, the skin-tone
// dropper on a skin patch, the colour readout, and the progress window of
// a long apply. Each run saves its screenshots and asserts what a user
// would check on them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "KVDropperDialogController.h"
#include "KVFilterServices.h"
#include "KVLaunchDialogs.h"
#include "KVLaunchProgressWindow.h"
#include "KVProMessages.h"
#include "KVTonePreviewControl.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ProWindowRun.h"
#include "support/WhatAUserSees.h"

namespace {

// Maps the widget's own top-left corner to global coordinates, so a button nested in panes is
// measured where it appears on the desktop. The available area leaves out panels and docks, and
// contains() needs the whole rectangle inside, so a button cut off by one pixel fails. A failure
// doesn't stop the test; the message gives position and size.
void ExpectInsideTheScreen(QWidget& widget, const char* what)
{
    const QRect area = widget.screen()->availableGeometry();
    const QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    EXPECT_TRUE(area.contains(shown)) << what << " at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                      << shown.height();
}

TEST_F(ProWindowAsAUser, AtFitAWidePhotoFillsItsPaneAndTheStripsStayInSight)
{
    constexpr int kWidth = 1800, kHeight = 600;
    // The pixel function needs the photo's size to place its scenery, so each test wraps Landscape
    // in a lambda that binds the same width and height it passes to Run.
    const auto landscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, kWidth, kHeight); };
    Run(kWidth, kHeight, landscape, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        window.handleMenuCommand("1img");
        QTest::qWait(300);
        SaveWindowArtefact(shown, "ProWindowUser_fit");
        QWidget& pane = OutletOf(window, "PreviewControl");
        QWidget& preview = OutletOf(window, "PreviewView");
        // Magnification is screen pixels per photo pixel, so at 0.5 the 1800 pixel photo is 900
        // wide on screen. Measuring the photo and not the view matters here, as a large view could
        // still show a small picture.
        const double imageWidth = controller->PreviewView().Magnification() * kWidth;
        EXPECT_GE(imageWidth, 0.8 * pane.width()) << "the photo takes most of the pane's width";
        EXPECT_GE(preview.height(), 0.8 * pane.height() - 70);
        // The brightness strip (x 30 to 60) and the contrast strip (20 to 50
        // above the pane's foot) are not covered.
        EXPECT_GE(preview.x(), 60);
        // geometry() is in the parent's coordinates, so these comparisons with the pane's size
        // hold while the preview is a direct child of the pane.
        EXPECT_LE(preview.geometry().bottom(), pane.height() - 50);
        ExpectNoTextKeys(shown);
        ExpectInsideTheScreen(OutletOf(window, "ApplyButton"), "Apply");
        ExpectInsideTheScreen(OutletOf(window, "CancelButton"), "Cancel");

        // Smaller: the preview follows, the strips stay in sight.
        shown.resize(shown.minimumSizeHint().expandedTo(shown.minimumSize()));
        QTest::qWait(300);
        SaveWindowArtefact(shown, "ProWindowUser_small");
        EXPECT_GE(preview.x(), 60);
        EXPECT_LE(preview.geometry().bottom(), pane.height() - 50);
        EXPECT_LE(preview.geometry().right(), pane.width());
        EXPECT_GE(controller->PreviewView().Magnification() * kWidth, 0.75 * pane.width());
        // The callback runs while the window is open and ends it itself. Cancel is used wherever
        // the test has no need of a written result.
        Click(window, "CancelButton");
    });
}

// What the screen shows of the brightness in a frame: the pane's value,
// the slider and the tone strip.
struct BrightnessShown {
    QString text;
    int slider = 0;
    double strip = 0.0;
};

TEST_F(ProWindowAsAUser, DuringADragThePanesValueTheSliderAndTheStripShowOneValueInEveryFrame)
{
    constexpr int kWidth = 1200, kHeight = 800;
    const auto landscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, kWidth, kHeight); };
    std::vector<BrightnessShown> frames;
    // These values are filled inside the callback and checked after Run. The -1 can't be taken for
    // the expected single frame if the burst is never reached.
    int stripSteps = 0, burstFrames = -1;
    double pressed = 0.0, released = 0.0;
    BrightnessShown afterBurst;
    Run(kWidth, kHeight, landscape, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        auto& slider = OutletOf<QSlider>(window, "ToneBrightnessSlider");
        auto& value = OutletOf<QLineEdit>(window, "ToneBrightnessTextBox");
        auto& preview = OutletOf<QOpenGLWidget>(window, "PreviewView");
        QWidget& strips = OutletOf(window, "PreviewControl");
        const KVTonePreviewControl& tone = controller->ToneControl();
        // The slider counts from 0 with its neutral point at 100, while the text box and the strip
        // show signed values: position 130 reads as 30. Taking all three in one call gives a
        // snapshot that no event can split.
        const auto now = [&] {
            return BrightnessShown{value.text(), slider.value() - 100, tone.BrightnessStrip().Value().Value()};
        };
        // A frame shows what the widgets hold when the window is composed.
        const QMetaObject::Connection composed =
            QObject::connect(&preview, &QOpenGLWidget::frameSwapped, [&] { frames.push_back(now()); });
        // Waits for at least one frame more than there were on entry, looking every 10 ms, then 50
        // ms longer to catch a surplus frame. With nothing to redraw it gives up after 3 s without
        // failing; the frame counts after the run are what reveal a missing frame.
        const auto settle = [&] {
            const size_t before = frames.size();
            for (int waited = 0; waited < 3000 && frames.size() == before; waited += 10)
                QTest::qWait(10);
            QTest::qWait(50);
        };

        // Down the brightness strip with the mouse, a step at a time.
        const QRect track = [&] {
            const KVRect bounds{0.0, 0.0, static_cast<double>(strips.width()), static_cast<double>(strips.height())};
            const KVRect r = tone.BrightnessStrip().TrackRect(bounds);
            return QRect(static_cast<int>(r.x), static_cast<int>(strips.height() - r.MaxY()), static_cast<int>(r.width),
                         static_cast<int>(r.height));
        }();
        const int x = track.center().x();
        // The drag starts a quarter of the way down and moves a sixteenth per step, ending at
        // three quarters. On a track 320 high that is offset 80, then 100, 120 and so on to 240,
        // clear of both ends where the value could stop changing.
        QTest::mousePress(&strips, Qt::LeftButton, {}, QPoint(x, track.top() + track.height() / 4));
        settle();
        pressed = now().strip;
        for (int step = 1; step <= 8; ++step) {
            // Each position is computed from the track's top and not from the previous position,
            // so integer rounding doesn't add up over the steps.
            QTest::mouseMove(&strips, QPoint(x, track.top() + track.height() / 4 + step * track.height() / 16));
            settle();
            ++stripSteps;
        }
        // Released exactly where the last move ended, so that the release brings no further change
        // of position.
        QTest::mouseRelease(&strips, Qt::LeftButton, {},
                            QPoint(x, track.top() + track.height() / 4 + 8 * track.height() / 16));
        settle();
        released = now().strip;
        SaveWindowArtefact(shown, "ProWindowUser_drag");
        ExpectNoTextKeys(shown);

        // The slider's events of a drag between two frames: one frame, the
        // last value.
        settle();
        // The five setValue calls run without returning to the event loop, so no frame can be
        // composed between them. Each reads the value the last one left, 15 in total, as from 80
        // to 95. The settle before the count lets frames still due from the drag arrive first.
        const size_t before = frames.size();
        for (int step = 1; step <= 5; ++step)
            slider.setValue(slider.value() + 3);
        settle();
        burstFrames = static_cast<int>(frames.size() - before);
        afterBurst = now();
        // Stops the recording before the window closes, so that frames.back() stays the burst's
        // frame and no closing frame is added.
        QObject::disconnect(composed);
        Click(window, "CancelButton");
    });
    // Shows that the callback got through the whole drag; without it, an early exit could leave
    // few frames that agree with each other.
    ASSERT_EQ(stripSteps, 8);
    // An assertion and not an expectation, because frames.back() below must not be called on an
    // empty vector.
    ASSERT_GE(frames.size(), 8u) << "a frame for every step of the drag";
    for (const BrightnessShown& frame : frames) {
        EXPECT_EQ(frame.text.toInt(), frame.slider) << "the pane's value against the slider";
        // The strip holds a fraction and the cast cuts towards zero, so 12.7 must show as 12 and
        // -12.7 as -12.
        EXPECT_EQ(frame.text.toInt(), static_cast<int>(frame.strip)) << "the pane's value against the strip";
    }
    // Lower on the strip means a smaller value, so the press must read well above the release.
    // This also guards against a drag that missed the track, where the three readings would agree
    // without ever changing.
    EXPECT_GT(pressed, released + 20) << "the drag went down the strip";
    EXPECT_EQ(burstFrames, 1) << "the burst is drawn once";
    EXPECT_EQ(frames.back().text, afterBurst.text) << "the last frame shows the last value";
    EXPECT_EQ(afterBurst.text.toInt(), frames.back().slider);
}

// What one composed frame showed: the navigator's six readouts (before
// red, green, blue, after red, green, blue) and the pane's value.
struct ReadoutsShown {
    QStringList readouts;
    QString value;
};

TEST_F(ProWindowAsAUser, ASliderStepShowsTheNavigatorsReadoutsInTheFrameThatDrawsIt)
{
    constexpr int kWidth = 1200, kHeight = 800;
    // Colours that change from pixel to pixel, so that a readout a pixel
    // off shows another value.
    const auto ramp = [](int x, int y, uint8_t rgb[3]) {
        // The remainders keep red within 40 to 199, green within 60 to 179 and blue within 30 to
        // 209, clear of black and white. Pixel (10, 20) is 170, 70, 180 and its right neighbour
        // 177, 73, 181, so a shift of one pixel shows in all three channels.
        rgb[0] = static_cast<uint8_t>(40 + (x * 7 + y * 3) % 160);
        rgb[1] = static_cast<uint8_t>(60 + (x * 3 + y * 5) % 120);
        rgb[2] = static_cast<uint8_t>(30 + (x + y * 7) % 180);
    };
    // The order matters: the expected list below is built as before red, green, blue and then
    // after red, green, blue, and the two lists are compared whole.
    constexpr const char* kReadouts[] = {"NavViewInfoBeforeRed", "NavViewInfoBeforeGreen", "NavViewInfoBeforeBlue",
                                         "NavViewInfoAfterRed",  "NavViewInfoAfterGreen",  "NavViewInfoAfterBlue"};
    constexpr int kSteps = 4;
    std::vector<std::vector<ReadoutsShown>> framesOfStep(kSteps);
    std::vector<ReadoutsShown> settled(kSteps);
    std::vector<QStringList> expected(kSteps);
    Run(kWidth, kHeight, ramp, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        auto& slider = OutletOf<QSlider>(window, "ToneBrightnessSlider");
        auto& value = OutletOf<QLineEdit>(window, "ToneBrightnessTextBox");
        auto& preview = OutletOf<QOpenGLWidget>(window, "PreviewView");
        const auto now = [&] {
            ReadoutsShown seen{{}, value.text()};
            for (const char* readout : kReadouts)
                seen.readouts << OutletOf<QLineEdit>(window, readout).text();
            return seen;
        };
        // The pointer rests over the photo, as the user's hand on the mouse.
        const QPoint over(preview.width() / 3, preview.height() / 2);
        // setPos moves the system pointer and mouseMove sends the view a move event, so code that
        // polls the cursor and code that handles events both find the same spot.
        QCursor::setPos(preview.mapToGlobal(over));
        QTest::mouseMove(&preview, over);
        int frames = 0;
        // Null except during a step, so frames between steps are counted but not stored. It points
        // into framesOfStep, whose outer vector must not be resized while the run lasts.
        std::vector<ReadoutsShown>* recording = nullptr;
        const QMetaObject::Connection composed = QObject::connect(&preview, &QOpenGLWidget::frameSwapped, [&] {
            ++frames;
            if (recording != nullptr)
                recording->push_back(now());
        });
        // Quiet: no frame for longer than two of the cursor timer's ticks.
        const auto quiet = [&] {
            // At most nine rounds of 600 ms are waited, about 5.4 s. If frames never stop coming
            // it returns all the same, and the check for exactly one frame per step then fails.
            for (int waited = 0; waited < 5000; waited += 600) {
                const int before = frames;
                QTest::qWait(600);
                if (frames == before)
                    return;
            }
        };
        quiet();
        for (int step = 0; step < kSteps; ++step) {
            recording = &framesOfStep[static_cast<size_t>(step)];
            // The steps are +12, -5, +12 and -5, so the slider stands 12, 7, 19 and 14 above its
            // start. Each step differs from the one before and both directions are covered.
            slider.setValue(slider.value() + (step % 2 == 0 ? 12 : -5));
            quiet();
            recording = nullptr;
            settled[static_cast<size_t>(step)] = now();
            tagBeforeAfterColorInfo colours;
            // The colours are asked for at the window's own idea of the pointer, not at the point
            // set above. If there is no colour there, the expected list stays empty and can't
            // match the six readouts.
            if (controller->PreviewView().ColorInfoAt(window.currentPreviewMouse(), colours))
                for (int c = 0; c < 6; ++c)
                    expected[static_cast<size_t>(step)]
                        << QString::number(c < 3 ? colours.before[c] : colours.after[c - 3]);
        }
        QObject::disconnect(composed);
        SaveWindowArtefact(shown, "ProWindowUser_readoutsAfterStep");
        ExpectNoTextKeys(shown);
        Click(window, "CancelButton");
    });
    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<ReadoutsShown>& frames = framesOfStep[static_cast<size_t>(step)];
        // Must stop the test here, as front() below needs at least one frame.
        ASSERT_FALSE(frames.empty()) << "the step is drawn";
        EXPECT_EQ(frames.size(), 1u) << "one frame shows the step: nothing changes after it";
        const ReadoutsShown& first = frames.front();
        // Compares the first frame with the state once all is quiet: a readout refreshed a frame
        // late would show the old numbers in the first and the new ones in the second.
        EXPECT_EQ(first.readouts, settled[static_cast<size_t>(step)].readouts)
            << "the frame that draws the step shows its readouts";
        EXPECT_EQ(first.value, settled[static_cast<size_t>(step)].value);
        EXPECT_EQ(first.readouts, expected[static_cast<size_t>(step)]) << "the preview's colours under the pointer";
    }
    // mid(3) drops the three before values, which show the unadjusted side. The after values must
    // differ between the first two steps, or matching readouts would prove nothing.
    EXPECT_NE(settled[0].readouts.mid(3), settled[1].readouts.mid(3)) << "the after side follows the brightness";
}

TEST_F(ProWindowAsAUser, TheSkinDropperSamplesASkinPatchAndOpensTheSkinPane)
{
    // Every pixel has the same colour, so the average doesn't depend on which pixels the dropper
    // gathers around the click.
    const auto patch = [](int, int, uint8_t rgb[3]) { std::copy(kSkin, kSkin + 3, rgb); };
    std::vector<std::pair<const char*, bool>> enabled;
    Run(900, 600, patch, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        Click(window, "EpiblendModeButton");
        QTest::qWait(200);
        // Establishes that the controls start disabled, so that finding them enabled later can be
        // put down to the click.
        EXPECT_FALSE(OutletOf(window, "EpiblendFadeSlider").isEnabled()) << "nothing sampled yet";
        QWidget& preview = OutletOf(window, "PreviewView");
        // The left viewport's middle.
        QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(preview.width() / 4, preview.height() / 2));
        QTest::qWait(300);
        SaveWindowArtefact(shown, "ProWindowUser_skinSampled");
        for (const char* outlet : {"EpiblendFadeSlider", "EpiblendWarmthSlider", "EpiblendLibraryPopUpButton",
                                   "EpiblendCSOCheckBox", "EpiblendFadeTextBox", "EpiblendWarmthTextBox"})
            enabled.emplace_back(outlet, OutletOf(window, outlet).isEnabled());
        Click(window, "CancelButton");
    });
    for (const auto& [outlet, on] : enabled)
        EXPECT_TRUE(on) << outlet;
    const ProEpiblendData& skin = model->mCurrentPreviewData.mEpiblendData;
    EXPECT_TRUE(skin.mValidEpiblendData);
    // Three levels of deviation are allowed either way: for a channel of 200, 197 to 203 pass.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(skin.mAvgColor[c], kSkin[c], 3) << "the patch's colour, channel " << c;
}

TEST_F(ProWindowAsAUser, TheReadoutSitsBesideTheWindowAndReadsThePreview)
{
    constexpr int kWidth = 1200, kHeight = 800;
    const auto landscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, kWidth, kHeight); };
    QString text;
    QString expected;
    bool inside = false;
    Run(kWidth, kHeight, landscape, [&](Kalvane_ProDialogQt& window) {
        Click(window, "ColorModeButton");
        Click(window, "ColorDropperButton");
        QWidget& preview = OutletOf(window, "PreviewView");
        // Over the sky of the left viewport.
        const QPoint at(preview.width() / 4, preview.height() / 2 - 20);
        QTest::mouseMove(&preview, at);
        QTest::qWait(300);
        KVDropperDialogController* readout = window.ColorReadout();
        // A failed assertion here leaves only the lambda. The checks after Run still execute and
        // fail too, because inside is still false and expected is empty.
        ASSERT_NE(readout, nullptr);
        ASSERT_TRUE(readout->IsVisible());
        QWidget& panel = *readout->Panel();
        SaveWindowArtefact(panel, "ProWindowUser_readout");
        SaveWindowArtefact(*window.Window(), "ProWindowUser_readoutOver");
        text = panel.findChild<QLabel*>("_pixelInfoLabel")->text();
        const QRect area = panel.screen()->availableGeometry();
        // frameGeometry includes the title bar and borders, so the decorations must be on the
        // screen as well.
        inside = area.contains(panel.frameGeometry());
        uint8_t rgb[3] = {};
        // The point takes the vertical coordinate first: x 300, y 380 becomes {380, 300}. Swapping
        // them would read another pixel.
        const VPoint local = {at.y(), at.x()};
        if (controller->PreviewView().ColorAt(local, rgb))
            expected = QString::asprintf("R %3d G %3d B %3d", rgb[0], rgb[1], rgb[2]);
        Click(window, "CancelButton");
    });
    EXPECT_TRUE(inside) << "inside the screen's available area";
    // Needed beside the comparison below, since two empty strings would be equal.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(text, expected) << "the preview's own colour at the pointer";
    // Numbers are padded to three places, as in "R   7 G 120 B 255", so the pattern accepts one or
    // more spaces before each.
    EXPECT_TRUE(QRegularExpression("^R +\\d+ G +\\d+ B +\\d+$").match(text).hasMatch()) << text.toStdString();
}

struct ProgressRun {
    bool shown = false;
    QString text;
};

TEST_F(ProWindowAsAUser, ApplyShowsTheProgressWindowForALongRenderOnly)
{
    KVFilterServices services;
    KVInstallLaunchDialogs(services, "Kalvane");
    ProgressRun run;
    // The render may call this hook many times. A visible window is required before anything is
    // recorded, and only the first sighting is saved as a screenshot.
    host.showProgress = [&](const std::string&) {
        services.progress->Show("Processing…");
        if (QWidget* progress = KVLaunchProgressWindow::Window(); progress != nullptr && progress->isVisible()) {
            if (!run.shown)
                SaveWindowArtefact(*progress, "ProWindowUser_progress");
            run.shown = true;
            run.text = KVLaunchProgressWindow::Message();
        }
    };
    host.hideProgress = [&] { services.progress->Hide(); };

    // A long render: the clock says 5 s pass at every look.
    double now = 0.0;
    // Each call returns 5 more than the last: 5, 10, 15. The render thus looks long on a machine
    // of any speed, and the test needn't really wait.
    host.clock = [&now] { return now += 5.0; };
    constexpr int kWidth = 6000, kHeight = 4000;
    const auto landscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, kWidth, kHeight); };
    EXPECT_EQ(Run(kWidth, kHeight, landscape, [](Kalvane_ProDialogQt& window) { Click(window, "ApplyButton"); }), 1);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(run.shown) << "the progress window came up during the render";
    EXPECT_EQ(run.text, "Processing…");
    EXPECT_EQ(KVLaunchProgressWindow::Window(), nullptr) << "and went when it ended";

    // A short one, by the real clock.
    run = {};
    host.clock = nullptr;
    const auto small = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, 300, 200); };
    EXPECT_EQ(Run(300, 200, small, [](Kalvane_ProDialogQt& window) { Click(window, "ApplyButton"); }), 1);
    EXPECT_FALSE(run.shown);
}

} // namespace
