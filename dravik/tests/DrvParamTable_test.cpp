/*
 * Checks how whole-number percents in a parameter record become the floats of a ParamTable, and
 * how a noise figure becomes a recommended record. Most tests start from DrvDRC_DefaultParameters,
 * change a field or two, and hand the record with a freshly initialised table to
 * ConvertDrcParamFromUser. They then look at the return code and at what the table holds. A
 * percent p is stored as p / 101, so range limits are tested on either side of the percent where
 * that quotient crosses them.
 */
#include "DrvMaths.h"
#include "DrvParamTable.h"
#include "support/DravikTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace dravik;
using namespace dravik_test;

namespace {

// Record order: local, global, contrast1, contrast2, (fifth), highlight, shadow, halo, bestQuality, blackPoint.
std::array<int32_t, 10> Fields(const drv_DRC_parameters_t& r)
{
    return {r.localContrast, r.globalContrast, r.contrast1, r.contrast2, r.highlightControl,
            r.highlightBrightness, r.shadowBrightness, r.haloRemoval, r.bestQuality, r.blackPoint};
}

struct ProfileCase {
    drv_parameter_profile_t profile;
    std::array<int32_t, 10> expected;
};

TEST(DrvParamTable, DefaultParametersByProfile)
{
    // No percent can have this value, so a write to highlightControl by DrvDRC_DefaultParameters
    // would show up in the comparison. Each expected row carries the same marker.
    constexpr int32_t kUntouched = -12345;
    // The minimum profile gives the smallest percents that the library
    // accepts back (p / 101 >= min), not ceil(min x 100), which it refused.
    const ProfileCase cases[] = {
        {DRV_PROFILE_DEFAULT, {90, 70, 24, 20, kUntouched, 80, 85, 25, 0, 0}},
        {DRV_PROFILE_MINIMUM, {71, 41, 11, 11, kUntouched, 71, 71, 21, 0, 0}},
        {DRV_PROFILE_MAXIMUM, {100, 100, 38, 30, kUntouched, 100, 100, 80, 0, 0}},
        {7, {90, 70, 24, 20, kUntouched, 80, 85, 25, 0, 0}},
    };
    // Profile 7 expects the same row as DRV_PROFILE_DEFAULT: another profile number falls back to
    // the defaults and still returns 0.
    for (const ProfileCase& c : cases) {
        drv_DRC_parameters_t record{};
        record.highlightControl = kUntouched;
        EXPECT_EQ(DrvDRC_DefaultParameters(&record, c.profile), 0);
        EXPECT_EQ(Fields(record), c.expected) << "profile " << c.profile;
    }
}

TEST(DrvParamTable, EveryProfileIsAcceptedAndTheMinimumIsTight)
{
    for (drv_parameter_profile_t profile : {DRV_PROFILE_MINIMUM, DRV_PROFILE_DEFAULT, DRV_PROFILE_MAXIMUM}) {
        drv_DRC_parameters_t record{};
        (void)DrvDRC_DefaultParameters(&record, profile);
        ParamTable table;
        InitParamTable(table);
        EXPECT_EQ(ConvertDrcParamFromUser(record, table), DRV_SUCCESS) << "profile " << profile;
    }
    drv_DRC_parameters_t minimum{};
    (void)DrvDRC_DefaultParameters(&minimum, DRV_PROFILE_MINIMUM);
    // The minimum is tight when taking one percent off a single field gets the record refused. For
    // local contrast, 71 / 101 = 0.703 is accepted and 70 / 101 = 0.693 is not, so the limit lies
    // between them.
    int32_t* percents[] = {&minimum.localContrast, &minimum.globalContrast, &minimum.contrast1, &minimum.contrast2,
                           &minimum.highlightBrightness, &minimum.shadowBrightness, &minimum.haloRemoval};
    for (int32_t* field : percents) {
        // A new copy of the accepted minimum for each pass keeps the other fields valid, so a
        // refusal can only come from the one lowered here.
        drv_DRC_parameters_t lower = minimum;
        *(field - &minimum.localContrast + &lower.localContrast) -= 1;
        ParamTable table;
        InitParamTable(table);
        EXPECT_EQ(ConvertDrcParamFromUser(lower, table), DRV_ERROR_PARAMETER);
    }
}

struct PercentCase {
    int32_t contrast1;
    int32_t global;
    int32_t expected;
};

TEST(DrvParamTable, UserRangesDivideBy101)
{
    // For contrast1, 10 / 101 = 0.099 is refused and 11 / 101 = 0.109 accepted, then 38 / 101 =
    // 0.376 accepted and 39 / 101 = 0.386 refused. For the global percent, 102 / 101 exceeds 1 and
    // is refused.
    const PercentCase cases[] = {
        {10, 70, DRV_ERROR_PARAMETER}, {11, 70, DRV_SUCCESS}, {38, 70, DRV_SUCCESS},
        {39, 70, DRV_ERROR_PARAMETER}, {24, 100, DRV_SUCCESS}, {24, 102, DRV_ERROR_PARAMETER},
    };
    for (const PercentCase& c : cases) {
        drv_DRC_parameters_t record{};
        (void)DrvDRC_DefaultParameters(&record, DRV_PROFILE_DEFAULT);
        record.contrast1 = c.contrast1;
        record.globalContrast = c.global;
        ParamTable table;
        InitParamTable(table);
        EXPECT_EQ(ConvertDrcParamFromUser(record, table), c.expected) << c.contrast1 << " " << c.global;
        // The stored floats must equal the division exactly; a refused record has no converted
        // value to compare.
        if (c.expected == DRV_SUCCESS) {
            EXPECT_EQ(table.mean_scale.value, static_cast<float>(c.contrast1) / 101.0f);
            EXPECT_EQ(table.global_share.value, static_cast<float>(c.global) / 101.0f);
        }
    }
}

TEST(DrvParamTable, RefusedRecordStoresNothing)
{
    ParamTable table;
    InitParamTable(table);
    // The maximum percents and the two flags set below differ from a fresh table, so anything
    // stored before the refusal would change these bytes.
    const ParamTable before = table;
    drv_DRC_parameters_t record{};
    (void)DrvDRC_DefaultParameters(&record, DRV_PROFILE_MAXIMUM);
    record.bestQuality = 1;
    record.blackPoint = 1;
    record.haloRemoval = 90; // the last percent checked is out of range
    EXPECT_EQ(ConvertDrcParamFromUser(record, table), DRV_ERROR_PARAMETER);
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
}

TEST(DrvParamTable, StrengthPercent)
{
    ParamTable table;
    InitParamTable(table);
    ASSERT_TRUE(SetParamTFromUser(table.strength, 100));
    EXPECT_FLOAT_EQ(table.strength.value, 0.990099f);
    ASSERT_TRUE(SetParamTFromUser(table.strength, 101));
    // 101 is the largest percent accepted and gives exactly 1, while 100 stays just below it.
    EXPECT_EQ(table.strength.value, 1.0f);
    EXPECT_FALSE(SetParamTFromUser(table.strength, 102));
    EXPECT_FALSE(SetParamTFromUser(table.strength, -1));
    // The two refused calls must leave the value of the last accepted one in place.
    EXPECT_EQ(table.strength.value, 1.0f);
}

TEST(DrvParamTable, DefaultsAreTheExactFloats)
{
    ParamTable t;
    InitParamTable(t);
    // These values are not the converted default percents: 24 / 101 is about 0.2376, not 0.240001.
    // A fresh table therefore differs from one filled from the default record.
    EXPECT_EQ(t.mean_scale.value, 0.240001f);
    EXPECT_EQ(t.variance_scale.value, 0.200001f);
    EXPECT_EQ(t.global_share.value, 0.700001f);
    EXPECT_EQ(t.filtered_share.value, 0.900001f);
    EXPECT_EQ(t.stage2_weight_a.value, 0.800001f);
    EXPECT_EQ(t.stage2_weight_b.value, 0.850001f);
    EXPECT_EQ(t.stage2_weight_c.value, 0.250001f);
    EXPECT_EQ(t.integer_a.value, 2);
    EXPECT_EQ(t.integer_b.value, 0);
    EXPECT_EQ(t.integer_c.value, 1);
    EXPECT_EQ(t.snr.value, 3300);
    EXPECT_EQ(t.snr.min, 2);
    EXPECT_EQ(t.snr.max, 1000000000);
    EXPECT_EQ(t.strength.value, 1.0f);
    EXPECT_EQ(t.use_edges, 0);
    EXPECT_EQ(t.stage2_mode, 0);
}

struct OptimalCase {
    int32_t figure;
    std::array<int32_t, 5> expected; // contrast1, contrast2, global, local, highlight
};

TEST(DrvParamTable, RecommendationFromTheNoiseFigure)
{
    // Figures up to 3300, zero and negative ones included, give the first row, and 200000 and
    // above give the last.
    const OptimalCase cases[] = {
        {3300, {24, 20, 70, 90, 80}},    {20000, {22, 19, 65, 90, 72}}, {200000, {20, 17, 61, 90, 72}},
        {5000000, {20, 17, 61, 90, 72}}, {0, {24, 20, 70, 90, 80}},     {-50, {24, 20, 70, 90, 80}},
        {1000, {24, 20, 70, 90, 80}},
    };
    for (const OptimalCase& c : cases) {
        drv_DRC_parameters_t record{};
        // These two fields are not part of the recommendation; the values set here must survive
        // the call.
        record.shadowBrightness = 85;
        record.haloRemoval = 25;
        ComputeOptimalParam(record, c.figure);
        const std::array<int32_t, 5> got = {record.contrast1, record.contrast2, record.globalContrast,
                                            record.localContrast, record.highlightBrightness};
        EXPECT_EQ(got, c.expected) << "figure " << c.figure;
        EXPECT_EQ(record.shadowBrightness, 85);
        EXPECT_EQ(record.haloRemoval, 25);
    }
    // Between the anchors the row is blended: halfway gives values between them.
    drv_DRC_parameters_t record{};
    // 11650 is the midpoint of 3300 and 20000. Contrast1 becomes (24 + 22) / 2 = 23, and the
    // global percent (70 + 65) / 2 = 67.5 is expected as 68.
    ComputeOptimalParam(record, 11650);
    EXPECT_EQ(record.contrast1, 23);
    EXPECT_EQ(record.globalContrast, 68);
}

TEST(DrvMaths, NaturalFunctionsUnderBaseTwoNames)
{
    EXPECT_FLOAT_EQ(ilog2(8.0f), std::log(8.0f));
    EXPECT_FLOAT_EQ(iexp2(1.0f), std::exp(1.0f));
    EXPECT_EQ(iabs(-2.5f), 2.5f);
    // Comparing with zero would not notice a negative zero, because -0.0f == 0.0f, so the sign bit
    // is checked.
    EXPECT_FALSE(std::signbit(iabs(-0.0f)));
}

} // namespace
