/*
 * Builds the sharpening Gaussian once under a lock and lends every later caller the same
 * process-owned kernel.
 */
#include "KVSharpenKernel.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "ZarvelKernel.h"

namespace {

std::unique_ptr<ZarvelKernel> MakeKernel()
{
    auto kernel = std::make_unique<ZarvelKernel>();
    kernel->m_size = 3;
    if (kernel->alloc() != 0)
        return nullptr;
    float sum = 0.f;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const float value = static_cast<float>(std::exp(-((x - 1) * (x - 1) + (y - 1) * (y - 1)) / 2.0) /
                                                   (2.0 * std::numbers::pi));
            kernel->element(x, y, value);
            sum += value;
        }
    // The sum is known only after the first pass; dividing 0.1592 by 0.7794 makes the centre
    // weight about 0.204.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            kernel->element(x, y, kernel->element(x, y) / sum);
    return kernel;
}

} // namespace

ZarvelKernel* KVSharpenKernel()
{
    static std::mutex lock;
    static std::unique_ptr<ZarvelKernel> kernel;
    std::lock_guard<std::mutex> guard(lock);
    // A failed build leaves the pointer null, so the next call tries again.
    if (!kernel)
        kernel = MakeKernel();
    return kernel.get();
}
