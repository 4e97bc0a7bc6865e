#pragma once
// The internal parameter table of an instance, the user record's
// conversions both ways, the three profiles and the recommendation from the
// measured noise figure.

#include "dravik.h"

#include <cstdint>

namespace dravik {

struct ParamF {
    float value;
    float min;
    float max;
    uint32_t kind;
};

struct ParamI {
    int32_t value;
    int32_t min;
    int32_t max;
    uint32_t kind;
};

struct ParamTable {
    ParamF mean_scale;     // stage 1: spatial scale of the local mean
    ParamF variance_scale; // stage 1: spatial scale of the local variance
    ParamF global_share;   // stage 1: share of the image-wide statistic
    ParamF filtered_share; // stage 1: share of the filtered statistic
    ParamI integer_a;
    ParamI integer_b; // stage 2: extra halvings of the lower pyramid
    ParamI integer_c; // stage 2: extra halvings of the upper pyramid
    ParamF stage2_weight_a;
    ParamF stage2_weight_b;
    ParamF stage2_weight_c;
    int32_t stage2_mode; // black-point merge when non-zero
    ParamI snr;          // noise figure: the luminance floor is 1 / snr
    int32_t use_edges;   // edge-aware stage 1
    ParamF strength;     // render strength, 0 to 1
};

void InitParamTable(ParamTable& table);

// Fills a user record from a table in a profile; the fifth field is left as it is.
void ConvertDrcParamToUser(drv_DRC_parameters_t& record, const ParamTable& table, drv_parameter_profile_t profile);

// Checks the whole record first and stores it only when every field is in
// range: DRV_SUCCESS, or DRV_ERROR_PARAMETER with the table unchanged.
[[nodiscard]] int32_t ConvertDrcParamFromUser(const drv_DRC_parameters_t& record, ParamTable& table);

[[nodiscard]] bool CheckParamTFromUser(const ParamF& entry, int32_t percent);
[[nodiscard]] bool SetParamTFromUser(ParamF& entry, int32_t percent);
[[nodiscard]] bool CheckParamIntFromUser(const ParamI& entry, int32_t value);
[[nodiscard]] int32_t GetParamTToUser(const ParamF& entry, drv_parameter_profile_t profile);

// Recommended localContrast, globalContrast, contrast1, contrast2 and
// highlightBrightness for a measured noise figure; the other fields stay.
void ComputeOptimalParam(drv_DRC_parameters_t& record, int32_t figure);

} // namespace dravik
