/*
 * Holds the tuning values of an instance and translates them to and from the whole percents of a
 * user record. InitParamTable gives the entries their start values and bounds; the way out reads
 * value, minimum or maximum by profile, and the way in tests a percent against the same bounds
 * before it is stored. The two directions scale differently, by 100 going out and 101 coming in,
 * so bounds are compared after the division. ComputeOptimalParam works on a user record alone and
 * touches no table.
 */
#include "DrvParamTable.h"

#include <cmath>

namespace dravik {

namespace {

// A user percent enters the table divided by 101.
float FromPercent(int32_t percent)
{
    return static_cast<float>(percent) / 101.0f;
}

// The smallest percent that the way in accepts for a lower bound. The plain
// ceil(min x 100) lands just below the bound (10 / 101 < 0.1), so a minimum
// profile record would be refused by the very library that produced it.
int32_t SmallestAcceptedPercent(const ParamF& entry)
{
    // The ceiling is a first guess that float rounding may put one off; the two loops settle it
    // with the same division the check uses. For a minimum of 0.1 the guess is ceil(10.1) = 11; 11
    // / 101 = 0.109 passes and 10 / 101 = 0.099 does not, so 11 stays.
    auto percent = static_cast<int32_t>(std::ceil(entry.min * 101.0f));
    while (FromPercent(percent) < entry.min)
        ++percent;
    while (FromPercent(percent - 1) >= entry.min)
        --percent;
    return percent;
}

} // namespace

void InitParamTable(ParamTable& table)
{
    // The extra 0.000001 guards the truncation in GetParamTToUser: 0.240001 x 100 gives 24, while
    // a product just under 24 would come out as 23.
    table.mean_scale = {0.240001f, 0.1f, 0.38f, 1};
    table.variance_scale = {0.200001f, 0.1f, 0.3f, 1};
    table.global_share = {0.700001f, 0.4f, 1.0f, 1};
    table.filtered_share = {0.900001f, 0.7f, 1.0f, 1};
    table.integer_a = {2, 2, 4, 0};
    table.integer_b = {0, 0, 4, 0};
    table.integer_c = {1, 0, 4, 0};
    table.stage2_weight_a = {0.800001f, 0.7f, 1.0f, 1};
    table.stage2_weight_b = {0.850001f, 0.7f, 1.0f, 0};
    table.stage2_weight_c = {0.250001f, 0.2f, 0.8f, 0};
    table.stage2_mode = 0;
    table.snr = {3300, 2, 1000000000, 0};
    table.use_edges = 0;
    table.strength = {1.0f, 0.0f, 1.0f, 0};
}

int32_t GetParamTToUser(const ParamF& entry, drv_parameter_profile_t profile)
{
    switch (profile) {
    case DRV_PROFILE_MINIMUM:
        return SmallestAcceptedPercent(entry);
    case DRV_PROFILE_MAXIMUM:
        // Rounded down so that the percent stays within the bound on its way back: 0.38 gives 38,
        // and 38 / 101 = 0.376 is accepted.
        return static_cast<int32_t>(std::floor(entry.max * 100.0f));
    default:
        return static_cast<int32_t>(entry.value * 100.0f);
    }
}

void ConvertDrcParamToUser(drv_DRC_parameters_t& record, const ParamTable& table, drv_parameter_profile_t profile)
{
    record.contrast1 = GetParamTToUser(table.mean_scale, profile);
    record.contrast2 = GetParamTToUser(table.variance_scale, profile);
    record.globalContrast = GetParamTToUser(table.global_share, profile);
    record.localContrast = GetParamTToUser(table.filtered_share, profile);
    record.highlightBrightness = GetParamTToUser(table.stage2_weight_a, profile);
    record.shadowBrightness = GetParamTToUser(table.stage2_weight_b, profile);
    record.haloRemoval = GetParamTToUser(table.stage2_weight_c, profile);
    record.blackPoint = table.stage2_mode;
    record.bestQuality = table.use_edges;
}

// Both ends count as in range. Bounds of 0.1 and 0.38 therefore admit the percents 11 to 38.
bool CheckParamTFromUser(const ParamF& entry, int32_t percent)
{
    const float v = FromPercent(percent);
    return v >= entry.min && v <= entry.max;
}

bool SetParamTFromUser(ParamF& entry, int32_t percent)
{
    if (!CheckParamTFromUser(entry, percent))
        return false;
    entry.value = FromPercent(percent);
    return true;
}

bool CheckParamIntFromUser(const ParamI& entry, int32_t value)
{
    return value >= entry.min && value <= entry.max;
}

int32_t ConvertDrcParamFromUser(const drv_DRC_parameters_t& record, ParamTable& table)
{
    struct Field {
        ParamF& entry;
        int32_t percent;
    };
    // Each row ties an entry, by reference, to its percent, so a store through this list lands in
    // the table. The pairs must match those in ConvertDrcParamToUser.
    Field fields[] = {
        {table.mean_scale, record.contrast1},
        {table.variance_scale, record.contrast2},
        {table.global_share, record.globalContrast},
        {table.filtered_share, record.localContrast},
        {table.stage2_weight_a, record.highlightBrightness},
        {table.stage2_weight_b, record.shadowBrightness},
        {table.stage2_weight_c, record.haloRemoval},
    };
    for (const Field& field : fields)
        if (!CheckParamTFromUser(field.entry, field.percent))
            return DRV_ERROR_PARAMETER;
    for (Field& field : fields)
        field.entry.value = FromPercent(field.percent);
    table.stage2_mode = record.blackPoint;
    table.use_edges = record.bestQuality;
    return DRV_SUCCESS;
}

void ComputeOptimalParam(drv_DRC_parameters_t& record, int32_t figure)
{
    struct Row {
        float mean_scale, variance_scale, global_share, filtered_share, stage2_weight_a;
    };
    constexpr Row kLow = {0.24f, 0.2f, 0.7f, 0.9f, 0.8f};
    constexpr Row kMiddle = {0.216f, 0.183f, 0.65f, 0.9f, 0.72f};
    constexpr Row kHigh = {0.193f, 0.166f, 0.6f, 0.9f, 0.72f};

    auto blend = [](const Row& lower, const Row& upper, float t) {
        const float s = 1.0f - t;
        return Row{s * lower.mean_scale + t * upper.mean_scale, s * lower.variance_scale + t * upper.variance_scale,
                   s * lower.global_share + t * upper.global_share, s * lower.filtered_share + t * upper.filtered_share,
                   s * lower.stage2_weight_a + t * upper.stage2_weight_a};
    };

    // The branches meet without a jump: t is 1 at 20000 and at 200000, which gives exactly the row
    // where the next branch begins.
    Row row = kLow;
    if (figure > 200000)
        row = kHigh;
    else if (figure > 20000)
        row = blend(kMiddle, kHigh, static_cast<float>(figure - 20000) / 180000.0f);
    else if (figure > 3300)
        row = blend(kLow, kMiddle, static_cast<float>(figure - 3300) / 16700.0f);

    // Rounds up to a whole percent. A figure of 110000 gives t = 0.5 and a mean_scale of 0.5 x
    // 0.216 + 0.5 x 0.193 = 0.2045, so contrast1 becomes 21.
    auto percent = [](float v) { return static_cast<int32_t>(std::ceil(v * 100.0f)); };
    record.contrast1 = percent(row.mean_scale);
    record.contrast2 = percent(row.variance_scale);
    record.globalContrast = percent(row.global_share);
    record.localContrast = percent(row.filtered_share);
    record.highlightBrightness = percent(row.stage2_weight_a);
}

} // namespace dravik
