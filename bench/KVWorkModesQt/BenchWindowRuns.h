#pragma once

#include <benchmark/benchmark.h>

#include <QTest>
#include <QWidget>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "BenchImage.h"
#include "BenchProPhoto.h"
#include "KVLookupData.h"
#include "KVModeDialogHost.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelQtApplication.h"
#include "support/ModalRobot.h"

// What the window benchmarks share: the 24-megapixel photograph as a host
// hands it over, and one process per sample depth (the benchmark library
// runs its benchmarks once per process; each depth opens its own window).
namespace benchwindow {

inline ZarvelCacheRef PhotoCache(int bits)
{
    const dravik_bench::RgbImage image = dravik_bench::SampleImage(benchpro::kWidth, benchpro::kHeight, bits);
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    if (cache->Create(ZarvelPSImageCache::kModeRGB, benchpro::kWidth, benchpro::kHeight, bits / 8, 3, 0, 0, 0) != 0)
        std::abort();
    for (int y = 0; y < benchpro::kHeight; ++y)
        benchpro::CopyPhotoRow(image, y, cache->GetData(y));
    return cache;
}

// A host that shows windows and prints what they report.
inline KVModeDialogHost WindowHost()
{
    KVModeDialogHost host;
    host.isSilent = [] { return false; };
    host.alert = [](int code) { std::fprintf(stderr, "the window reported %d\n", code); };
    return host;
}

// Runs the window's modal run (run returns its result), the registered
// benchmarks inside it once it shows, then Cancel (cancel gives the
// button). 0 when the window opened and was cancelled.
inline int RunBenchmarksInWindow(const std::function<int()>& run, const std::function<QWidget*()>& cancel)
{
    ModalRobot robot("_window", [&](QWidget& shown) {
        (void)QTest::qWaitForWindowExposed(&shown);
        QTest::qWait(500);
        benchmark::RunSpecifiedBenchmarks();
        QMetaObject::invokeMethod(cancel(), "click");
    });
    const int result = run();
    if (!robot.acted()) {
        std::fprintf(stderr, "the window did not open (result %d)\n", result);
        return 1;
    }
    return result == 2 ? 0 : 1;
}

// One depth in this process, as a host runs the filter: Qt, the filter
// bundle loaded (its resources and the compression library beside its
// module), its lookup tables; then window(bits).
inline int RunDepthInHost(int bits, const char* filterModule, const char* filterResources,
                          const std::function<int(int)>& window)
{
    if (!ZarvelQtApplication::Ensure())
        return 1;
    if (dlopen(filterModule, RTLD_LAZY | RTLD_LOCAL) == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    KVLookupData::LoadLookupTables(filterResources);
    const int result = window(bits);
    benchmark::Shutdown();
    return result;
}

// Runs runDepth(8) and runDepth(16), each in a child process started
// before anything of Qt exists; 0 when both returned 0.
inline int RunEachDepth(const std::function<int(int)>& runDepth)
{
    int failed = 0;
    for (const int bits : {8, 16}) {
        const pid_t child = fork();
        if (child == 0) {
            const int result = runDepth(bits);
            // Nothing of Qt is torn down at exit; the tables are flushed.
            std::cout.flush();
            std::fflush(nullptr);
            std::_Exit(result);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed = 1;
    }
    return failed;
}

} // namespace benchwindow
