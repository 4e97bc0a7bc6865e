// The window benchmark's photographer. Preloaded (LD_PRELOAD) into
// `kalvane edit` by bench/KVWorkModesQt/window-speed.sh, it acts as a user
// who answers at once and stamps what the windows put on the screen
// (ScreenActivity, SavedFileWatch), appending what it measured, in seconds,
// to KALVANE_BENCH_PROBE_LOG:
//
//   full-control first frame   start -> the preview first shows the photo
//   guided first frame         start -> both variations shown
//   welcome chooser            start -> the chooser on screen
//   slider step at Fit         a slider's new value -> the last frame that
//   slider step at 100 %       changed (image, strips and value settled)
//   guided step                a variation picked -> the next step settled
//                              (the steps asked for, then on to a step
//                              where Apply is enabled)
//   apply                      Apply -> the image renamed into place
//
// The environment says what to do:
//   KALVANE_BENCH_START    the wall-clock second the program was started
//   KALVANE_BENCH_PLAN     "full-control" or "guided" (the chooser's choice)
//   KALVANE_BENCH_IMAGE    the image being edited, whose save is watched
//   KALVANE_BENCH_STEPS    slider steps at each zoom, or guided picks (5)
//   KALVANE_BENCH_QUIET    seconds without a change that end a step (1)
//   KALVANE_BENCH_TIMEOUT  seconds to wait for any one thing (180)
// Whatever never comes is written as an "error" line, and the window is
// cancelled so that the run ends. Nothing of this is built into the product.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "ProbeLog.h"
#include "SavedFileWatch.h"
#include "ScreenActivity.h"

namespace {

constexpr const char* kArmedProperty = "kvFrameProbeArmed";
// More than the guided mode's steps.
constexpr int kMostPicks = 20;

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

int Steps()
{
    return std::max(1, std::atoi(Setting("KALVANE_BENCH_STEPS", "5").c_str()));
}
double Quiet()
{
    return std::atof(Setting("KALVANE_BENCH_QUIET", "1").c_str());
}
double Timeout()
{
    return std::max(1.0, std::atof(Setting("KALVANE_BENCH_TIMEOUT", "180").c_str()));
}
bool PlanIsGuided()
{
    return Setting("KALVANE_BENCH_PLAN", "full-control") == "guided";
}

void Click(QDialog& window, const char* name)
{
    if (auto* button = window.findChild<QAbstractButton*>(name))
        button->click();
    else
        ProbeLog::Error(std::string("the window has no button ") + name);
}

// Ends a run that cannot go on: says why and cancels the window.
void GiveUp(QDialog& window, const std::string& why)
{
    ProbeLog::Error(why);
    Click(window, "CancelButton");
}

std::string Seconds(double seconds)
{
    return std::to_string(static_cast<int>(seconds)) + " s";
}

// What waiting for a step gave: the stamp of its last change (none when
// the screen never settled), and whether the run goes on.
struct Step {
    std::optional<double> last;
    bool goOn = true;
};

// Waits for the window to settle after `since`; gives up the run when not
// even a frame came (and one was due).
Step Settle(QDialog& window, ScreenActivity& activity, const std::string& what, double since,
            ScreenActivity::Needs needs, bool needsFrame)
{
    const ScreenActivity::Settled settled = activity.WaitUntilSettled(since, needs, Quiet(), Timeout());
    const std::string& missing = settled.missing;
    if (missing.empty() || (!needsFrame && missing == "a frame of the preview"))
        return {settled.last};
    if (missing == "a frame of the preview") {
        GiveUp(window, what + ": no frame of the preview within " + Seconds(Timeout()));
        return {std::nullopt, false};
    }
    if (missing == "a quiet screen") {
        ProbeLog::Error(what + ": the window kept drawing for " + Seconds(Timeout()) + "; not measured");
        return {};
    }
    ProbeLog::Note(what + ": " + missing + " did not change within " + Seconds(Timeout()));
    return {settled.last};
}

// The photo: the first frame showing it, then a quiet window.
bool FirstFrame(QDialog& window, ScreenActivity& activity, const std::string& what)
{
    const std::optional<double> picture = activity.WaitForPicture(Timeout());
    if (!picture) {
        GiveUp(window, what + ": the preview showed no photo within " + Seconds(Timeout()));
        return false;
    }
    ProbeLog::Measured(what, *picture - ProbeLog::Start());
    if (QOpenGLWidget* preview = activity.preview())
        ProbeLog::Note(what + ": preview " + std::to_string(preview->width()) + "x" +
                       std::to_string(preview->height()));
    return Settle(window, activity, what, *picture, {}, true).goOn;
}

bool SliderSteps(QDialog& window, ScreenActivity& activity, const std::string& what)
{
    auto* slider = window.findChild<QAbstractSlider*>("ToneBrightnessSlider");
    if (slider == nullptr) {
        GiveUp(window, "the full-control window has no brightness slider");
        return false;
    }
    // A step of ten back and forth, inside the slider's range.
    const int base = std::min(slider->value(), slider->maximum() - 10);
    for (int step = 0; step < Steps(); ++step) {
        const int value = slider->value() == base ? base + 10 : base;
        const double since = ProbeLog::Now();
        slider->setValue(value);
        const Step settled = Settle(window, activity, what, since, {.value = true, .strips = true}, true);
        if (!settled.goOn)
            return false;
        if (settled.last)
            ProbeLog::Measured(what, *settled.last - since);
    }
    return true;
}

bool ApplyEnabled(QDialog& window)
{
    auto* apply = window.findChild<QAbstractButton*>("ApplyButton");
    return apply != nullptr && apply->isEnabled();
}

void Apply(QDialog& window)
{
    if (!ApplyEnabled(window)) {
        GiveUp(window, "apply: the Apply button is disabled");
        return;
    }
    static std::unique_ptr<SavedFileWatch> save;
    const std::string image = Setting("KALVANE_BENCH_IMAGE", "");
    const double since = ProbeLog::Now();
    if (!image.empty())
        save = std::make_unique<SavedFileWatch>(image, "apply", since, Timeout());
    Click(window, "ApplyButton");
}

void FullControl(QDialog& window)
{
    auto* activity = new ScreenActivity(window, "PreviewView", "PreviewControl", "ToneBrightnessTextBox", 1);
    QTimer::singleShot(0, &window, [&window, activity] {
        if (!FirstFrame(window, *activity, "full-control first frame") ||
            !SliderSteps(window, *activity, "slider step at Fit"))
            return;
        const double since = ProbeLog::Now();
        Click(window, "OneToOneButton");
        if (!Settle(window, *activity, "zoom to 100 %", since, {}, false).goOn ||
            !SliderSteps(window, *activity, "slider step at 100 %"))
            return;
        Apply(window);
    });
}

QString StepTitle(QDialog& window)
{
    auto* title = window.findChild<QAbstractButton*>("CurrentStepButton");
    return title != nullptr ? title->text() : QString();
}

void Guided(QDialog& window)
{
    auto* activity = new ScreenActivity(window, "PreviewView", "", "", 2);
    QTimer::singleShot(0, &window, [&window, activity] {
        if (!FirstFrame(window, *activity, "guided first frame"))
            return;
        // The steps asked for, then on to a step that can be applied (the
        // summary after the last), as a user goes through them.
        for (int pick = 0; pick < Steps() || !ApplyEnabled(window); ++pick) {
            if (pick == kMostPicks) {
                GiveUp(window, "guided step: Apply was not enabled after " + std::to_string(pick) + " picks");
                return;
            }
            QOpenGLWidget* preview = activity->preview();
            if (preview == nullptr)
                return;
            const QString before = StepTitle(window);
            const double since = ProbeLog::Now();
            // The right-hand variation.
            QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(preview->width() * 3 / 4, preview->height() / 2));
            const Step settled = Settle(window, *activity, "guided step", since, {}, true);
            if (!settled.goOn)
                return;
            if (StepTitle(window) == before && !before.isEmpty())
                ProbeLog::Note("guided step: the step stayed \"" + before.toStdString() + "\"");
            if (settled.last)
                ProbeLog::Measured("guided step", *settled.last - since);
        }
        Apply(window);
    });
}

void Chooser(QDialog& window)
{
    QTimer::singleShot(0, &window, [&window] {
        if (!QTest::qWaitForWindowExposed(&window, static_cast<int>(Timeout() * 1000.0)))
            return;
        ProbeLog::Measured("welcome chooser", ProbeLog::Now() - ProbeLog::Start());
        Click(window, PlanIsGuided() ? "_withPeopleButton" : "_proButton");
    });
}

class FrameProbe : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr || !dialog->isWindow() || dialog->property(kArmedProperty).toBool() ||
            dialog->testAttribute(Qt::WA_DontShowOnScreen))
            return false;
        dialog->setProperty(kArmedProperty, true);
        if (dialog->findChild<QObject*>("_withPeopleButton") != nullptr)
            Chooser(*dialog);
        else if (dialog->findChild<QObject*>("PreviewView") == nullptr)
            ProbeLog::Note("a window the benchmark does not know showed: " + dialog->objectName().toStdString() +
                           " \"" + dialog->windowTitle().toStdString() + "\"");
        else if (dialog->findChild<QObject*>("NextStepButton") != nullptr)
            Guided(*dialog);
        else
            FullControl(*dialog);
        return false;
    }
};

void InstallFrameProbe()
{
    (void)ProbeLog::Start();
    QCoreApplication::instance()->installEventFilter(new FrameProbe(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFrameProbe)
