// The guided window open on a 24-megapixel photograph (6000 x 4000), 8 and
// 16 bits: a pick of the left variation, from the click until the window's
// next frame shows the next step's two variations, on every core and on one
// thread. Picks at the first step (the compression's blend and the
// automatic colour of the whole photograph) and at the brightness step
// (new colour maps only); Back, untimed, returns to the same step for the
// next trial. The pick's outline blinks for its fixed 0.6 s inside the
// time; handled_ms is the click until the step is taken. Runs inside the
// window's modal run, which it ends with Cancel.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchProPhoto.h"
#include "BenchWindowRuns.h"
#include "KVWizardCompression.h"
#include "KVWizardDialogController.h"
#include "KVWizardDialogModel.h"
#include "Kalvane_WizardDialogQt.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"

namespace {

using benchpro::kHeight;
using benchpro::kWidth;

Kalvane_WizardDialogQt* gWindow = nullptr;
KVWizardDialogModel* gModel = nullptr;

// Waits for the preview's next frame after frames stood at `before`.
bool NextFrame(const int& frames, int before)
{
    QElapsedTimer waited;
    waited.start();
    while (frames == before && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return frames != before;
}

void ClickLeft(QWidget& preview)
{
    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(preview.width() / 4, preview.height() / 2));
}

// Waits until the step is no longer `step` (the pick's blink has ended).
void WaitForStepAfter(int step)
{
    QElapsedTimer waited;
    waited.start();
    while (gModel->currentStep == step && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Picks the left variation at the step state.range(1) and times it until
// the next step is drawn.
void BM_WizardWindowPick(benchmark::State& state)
{
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(0)));
    auto* preview = qobject_cast<QOpenGLWidget*>(gWindow->Outlet("PreviewView"));
    auto* back = qobject_cast<QAbstractButton*>(gWindow->Outlet("PrevStepButton"));
    if (preview == nullptr || back == nullptr) {
        state.SkipWithError("no preview or Back button");
        return;
    }
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(preview, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    const int step = static_cast<int>(state.range(1));
    while (gModel->currentStep > step) {
        back->click();
        (void)NextFrame(frames, frames);
    }
    while (gModel->currentStep < step) {
        const int before = gModel->currentStep;
        ClickLeft(*preview);
        WaitForStepAfter(before);
        (void)NextFrame(frames, frames);
    }
    // The pick's own handling (the blink, the next step's images) apart
    // from the frame that draws them.
    double handling = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The blink runs from the window's timer while the next step's
        // images are made; the step is taken when it ends and drawn by the
        // first frame after that.
        ClickLeft(*preview);
        WaitForStepAfter(step);
        const auto handled = std::chrono::steady_clock::now();
        const bool drawn = NextFrame(frames, frames);
        const auto end = std::chrono::steady_clock::now();
        handling += std::chrono::duration<double, std::milli>(handled - start).count();
        if (!drawn || gModel->currentStep == step) {
            state.SkipWithError(drawn ? "the pick did not step on" : "no frame within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        back->click();
        (void)NextFrame(frames, frames);
    }
    state.counters["handled_ms"] = benchmark::Counter(handling, benchmark::Counter::kAvgIterations);
    QObject::disconnect(counting);
    ZarvelParallel::SetMaxThreads(0);
}

void RegisterFor(int bits)
{
    benchmark::RegisterBenchmark(("BM_WizardWindowPick/" + std::to_string(bits) + "bit").c_str(), BM_WizardWindowPick)
        ->ArgNames({"threads", "step"})
        ->ArgsProduct({{0, 1}, {kWizardStepDynamicRange, kWizardStepBrightness}})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
}

int RunWindow(int bits)
{
    ZarvelCacheRef photo = benchwindow::PhotoCache(bits);
    KVWizardDialogModel model;
    model.SetCompressor(KVDravikCompressor());
    model.SetOriginalImage(photo.get());
    if (model.Init(kWidth, kHeight, 1 << 3) != 0)
        return 1;
    model.SetSkinLibraryLocation(KV_FILTER_RESOURCES);
    (void)model.SetSurroundingLayers(nullptr, nullptr);
    gModel = &model;
    KVModeDialogHost host = benchwindow::WindowHost();
    KVWizardDialogController controller(
        [&]() -> std::unique_ptr<Kalvane_WizardDialog> {
            auto made = Kalvane_WizardDialogQt::Make(KV_FILTER_RESOURCES);
            gWindow = made.get();
            return made;
        },
        host);
    controller.SetModel(&model);
    if (controller.Init() != 0 || gWindow == nullptr)
        return 1;
    RegisterFor(bits);
    const int result = benchwindow::RunBenchmarksInWindow([&] { return controller.Run(); },
                                                          [] { return gWindow->Outlet("CancelButton"); });
    gWindow = nullptr;
    gModel = nullptr;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return benchwindow::RunEachDepth(
        [](int bits) { return benchwindow::RunDepthInHost(bits, KV_FILTER_MODULE, KV_FILTER_RESOURCES, RunWindow); });
}
