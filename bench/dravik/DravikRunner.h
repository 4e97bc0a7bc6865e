#pragma once
// Drives the compression library the way the filter does: one instance set
// up for the larger side plus 200, default profile with the black point on,
// the measured noise figure, 256-row strips, rendered in place.

#include "BenchImage.h"
#include "dravik.h"

#include <cstdint>
#include <vector>

namespace dravik_bench {

class DravikRunner {
public:
    DravikRunner(uint32_t width, uint32_t height);
    ~DravikRunner();
    DravikRunner(const DravikRunner&) = delete;
    DravikRunner& operator=(const DravikRunner&) = delete;

    [[nodiscard]] int32_t Initialised() const { return init_result_; }
    [[nodiscard]] int32_t Analyse(RgbImage& image);
    [[nodiscard]] int32_t Process();
    [[nodiscard]] int32_t Render(RgbImage& image, int32_t strength);
    // Threads the instance uses (1 to its maximum); for comparisons only.
    void SetWorkers(uint32_t workers);
    // The bestQuality user parameter of the next processing.
    void SetBestQuality(bool on) { parameters_.bestQuality = on ? 1 : 0; }
    // The gain map as 8-bit grey: 128 at gain 1, one level per 1/32 of a stop.
    [[nodiscard]] std::vector<uint8_t> GainMapGrey() const;

private:
    drv_handle_t handle_ = nullptr;
    int32_t init_result_ = 0;
    drv_DRC_parameters_t parameters_{};
};

drv_frame_properties_t PropertiesOf(const RgbImage& image);

} // namespace dravik_bench
