#pragma once

#include <cstdint>

// Letters of the colour corrections offered at the guided mode's four
// colour-cast steps: a complete binary tree of 15 nodes, breadth first, two
// letters a node; node n's children are 2n+1 (left chosen) and 2n+2 (right).
// R red, G green, B blue, C cyan, M magenta, Y yellow.
extern const char gStepColorTree[32];

class KVWizardLookupTree {
public:
    static constexpr int kTreeDepths = 4;

    // code: depth in the upper 16 bits, the earlier choices in the lower 16
    // (bit i set when the right variation was chosen at depth i).
    static void GetColorType(int32_t code, char& first, char& second);
    static int32_t GetColorKeyToPercent(int32_t key) { return 5 * key + 5; }
    static int32_t GetBrightnessKeyToPercent(int32_t key) { return 10 * key; }
    static int32_t GetOpacityKeyToOpacity(int32_t key);
};
