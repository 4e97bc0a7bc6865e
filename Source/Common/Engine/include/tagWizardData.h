#pragma once

#include <cstddef>
#include <cstdint>

// One variation of a guided-mode step, as the guided renderer turns it into
// colour maps. 24 bytes in this order; the padding is spelled out so that
// records compare field by field.
struct tagWizardData {
    int32_t brightness = 0;       // percent, negative darker
    int32_t colorAmount = 0;      // colour-cast correction in percent
    char colorType = 0;           // 'R', 'G', 'B', 'C', 'M', 'Y', or 0 for none
    int8_t rDiff = 0;             // skin-tone differences in signed percent
    int8_t gDiff = 0;
    int8_t bDiff = 0;
    int32_t sharpnessAmount = 0;  // 0..300
    int32_t dravikOpacity = 0;    // percent of the compressed image over the unedited one
    uint8_t bypassColorMaps = 0;  // draw this side without colour maps
    uint8_t padding[3] = {};

    bool operator==(const tagWizardData&) const = default;
};

static_assert(sizeof(tagWizardData) == 24 && offsetof(tagWizardData, colorType) == 8 &&
              offsetof(tagWizardData, sharpnessAmount) == 12 && offsetof(tagWizardData, dravikOpacity) == 16 &&
              offsetof(tagWizardData, bypassColorMaps) == 20);
