// The full-control window open on a 24-megapixel photograph (6000 x 4000,
// 8 bits, every effect on): one brightness slider step, from the slider's
// change to the preview's next frame on the screen, as a drag repaints it.
// On every core and on one thread. Runs inside the window's modal run, which
// it ends with Cancel.
#include <benchmark/benchmark.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTest>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchImage.h"
#include "BenchProPhoto.h"
#include "KVLookupData.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "Kalvane_ProDialogQt.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelParallel.h"
#include "ZarvelQtApplication.h"
#include "support/ModalRobot.h"

namespace {

using benchpro::kHeight;
using benchpro::kWidth;

Kalvane_ProDialogQt* gWindow = nullptr;

ZarvelCacheRef SliderPhoto()
{
    const dravik_bench::RgbImage image = dravik_bench::SampleImage(kWidth, kHeight, 8);
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    if (cache->Create(ZarvelPSImageCache::kModeRGB, kWidth, kHeight, 1, 3, 0, 0, 0) != 0)
        std::abort();
    for (int y = 0; y < kHeight; ++y)
        benchpro::CopyPhotoRow(image, y, cache->GetData(y));
    return cache;
}

// Moves the brightness slider one step and waits for the preview's frame.
void BM_ProWindowSliderStep(benchmark::State& state)
{
    ZarvelParallel::SetMaxThreads(static_cast<int>(state.range(0)));
    auto* slider = qobject_cast<QAbstractSlider*>(gWindow->Outlet("ToneBrightnessSlider"));
    auto* preview = qobject_cast<QOpenGLWidget*>(gWindow->Outlet("PreviewView"));
    if (slider == nullptr || preview == nullptr) {
        state.SkipWithError("no slider or preview");
        return;
    }
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(preview, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    const int lowest = slider->minimum() + 60;
    for (auto _ : state) {
        // The effects are applied before anything is drawn, so the first
        // frame after the change shows it (the preview-control area
        // repaints the preview while the change is handled).
        const int before = frames;
        // Always a value the slider does not hold yet, also in the first
        // step of a later trial: setting the same value draws nothing.
        slider->setValue(lowest + ((slider->value() - lowest + 1) % 20 + 20) % 20);
        QElapsedTimer waited;
        waited.start();
        while (frames == before && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (frames == before) {
            state.SkipWithError("no frame within 5 s");
            break;
        }
    }
    QObject::disconnect(counting);
    ZarvelParallel::SetMaxThreads(0);
}
BENCHMARK(BM_ProWindowSliderStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!ZarvelQtApplication::Ensure())
        return 1;
    // The filter bundle, as a host has it loaded: the compression library
    // the preview uses lies beside its module.
    if (dlopen(KV_FILTER_MODULE, RTLD_LAZY | RTLD_LOCAL) == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    ZarvelCacheRef photo = SliderPhoto();
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    KVProDialogModel model;
    if (model.Init(kWidth, kHeight, 1 << 3) != 0)
        return 1;
    model.SetOriginalImage(photo.get());
    (void)model.SetSurroundingLayers(nullptr, nullptr);
    model.mCurrentPreviewData = benchpro::EveryEffect();
    model.mBeforePreviewData = ProStateData{};
    KVModeDialogHost host;
    host.isSilent = [] { return false; };
    host.alert = [](int code) { std::fprintf(stderr, "the window reported %d\n", code); };
    KVProDialogController controller(
        [&]() -> std::unique_ptr<Kalvane_ProDialog> {
            auto made = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
            gWindow = made.get();
            return made;
        },
        host);
    controller.SetModel(&model);
    if (controller.Init() != 0 || gWindow == nullptr)
        return 1;
    ModalRobot robot("_window", [](QWidget& shown) {
        (void)QTest::qWaitForWindowExposed(&shown);
        QTest::qWait(500);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        QMetaObject::invokeMethod(gWindow->Outlet("CancelButton"), "click");
    });
    const int result = controller.Run();
    if (!robot.acted()) {
        std::fprintf(stderr, "the window did not open (result %d)\n", result);
        return 1;
    }
    return result == 2 ? 0 : 1;
}
