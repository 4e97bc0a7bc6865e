// The full-control window open on a 24-megapixel photograph (6000 x 4000,
// every effect on), 8 and 16 bits: one brightness slider step, from the
// slider's change until the window's next frame shows it (the preview
// drawn, the pane's value and the strip showing the new value), at Fit and
// at 100 %, on every core and on one thread. A drag's burst of steps is
// measured the same way: only its last value must be drawn. Runs inside the
// window's modal run, which it ends with Cancel.
#include <benchmark/benchmark.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchProPhoto.h"
#include "BenchWindowRuns.h"
#include "KVDialogMessages.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "Kalvane_ProDialogQt.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

using benchpro::kHeight;
using benchpro::kWidth;

Kalvane_ProDialogQt* gWindow = nullptr;
KVProDialogController* gController = nullptr;

enum Zoom { kFit = 0, kActualPixels = 1 };

struct Outlets {
    QAbstractSlider* slider = nullptr;
    QLineEdit* value = nullptr;
    QOpenGLWidget* preview = nullptr;
};

Outlets FindOutlets()
{
    return {qobject_cast<QAbstractSlider*>(gWindow->Outlet("ToneBrightnessSlider")),
            qobject_cast<QLineEdit*>(gWindow->Outlet("ToneBrightnessTextBox")),
            qobject_cast<QOpenGLWidget*>(gWindow->Outlet("PreviewView"))};
}

// Always a value the slider does not hold yet, also in the first step of a
// later trial: setting the same value draws nothing.
int NextValue(const QAbstractSlider& slider, int step)
{
    const int lowest = slider.minimum() + 60;
    return lowest + ((slider.value() - lowest + step) % 20 + 20) % 20;
}

// Moves the brightness slider by `steps` values in one burst (a drag's
// events between two frames) and waits for the frame that shows the last.
void SliderSteps(benchmark::State& state, int steps)
{
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(0)));
    const Outlets outlets = FindOutlets();
    if (outlets.slider == nullptr || outlets.value == nullptr || outlets.preview == nullptr) {
        state.SkipWithError("no slider, value or preview");
        return;
    }
    gController->HandleMessage(state.range(1) == kFit ? kMsgFitToScreen : kMsgActualPixels, 0, 0.0);
    QTest::qWait(300);
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(outlets.preview, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    for (auto _ : state) {
        int value = 0;
        for (int i = 0; i < steps; ++i) {
            value = NextValue(*outlets.slider, 1);
            outlets.slider->setValue(value);
        }
        // The frame after the change: the window composes the preview, the
        // value and the strips together.
        const int before = frames;
        QElapsedTimer waited;
        waited.start();
        while (frames == before && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (frames == before) {
            state.SkipWithError("no frame within 5 s");
            break;
        }
        // The value is the brightness amount, the slider's offset by 100.
        if (outlets.value->text().toInt() != value - 100) {
            state.SkipWithError("the pane's value lags the slider");
            break;
        }
    }
    QObject::disconnect(counting);
    ZarvelParallel::SetMaxThreads(0);
}

void BM_ProWindowSliderStep(benchmark::State& state)
{
    SliderSteps(state, 1);
}
void BM_ProWindowSliderDrag(benchmark::State& state)
{
    SliderSteps(state, 5);
}

void RegisterFor(int bits)
{
    const std::string depth = "/" + std::to_string(bits) + "bit";
    for (auto [name, run] : {std::pair{"BM_ProWindowSliderStep", &BM_ProWindowSliderStep},
                             std::pair{"BM_ProWindowSliderDrag", &BM_ProWindowSliderDrag}})
        benchmark::RegisterBenchmark((name + depth).c_str(), run)
            ->ArgNames({"threads", "zoom"})
            ->ArgsProduct({{0, 1}, {kFit, kActualPixels}})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
}

// The window on a photograph of `bits` bits, the benchmarks run inside it.
int RunWindow(int bits)
{
    ZarvelCacheRef photo = benchwindow::PhotoCache(bits);
    KVProDialogModel model;
    if (model.Init(kWidth, kHeight, 1 << 3) != 0)
        return 1;
    model.SetOriginalImage(photo.get());
    (void)model.SetSurroundingLayers(nullptr, nullptr);
    model.mCurrentPreviewData = benchpro::EveryEffect();
    model.mBeforePreviewData = ProStateData{};
    KVModeDialogHost host = benchwindow::WindowHost();
    KVProDialogController controller(
        [&]() -> std::unique_ptr<Kalvane_ProDialog> {
            auto made = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
            gWindow = made.get();
            return made;
        },
        host);
    controller.SetModel(&model);
    gController = &controller;
    if (controller.Init() != 0 || gWindow == nullptr)
        return 1;
    RegisterFor(bits);
    const int result = benchwindow::RunBenchmarksInWindow([&] { return controller.Run(); },
                                                          [] { return gWindow->Outlet("CancelButton"); });
    gWindow = nullptr;
    gController = nullptr;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return benchwindow::RunEachDepth(
        [](int bits) { return benchwindow::RunDepthInHost(bits, KV_FILTER_MODULE, KV_FILTER_RESOURCES, RunWindow); });
}
