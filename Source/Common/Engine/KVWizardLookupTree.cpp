/*
 * Walks a packed list of left and right choices down a colour tree to a pair of letters, and turns
 * a slider key into an opacity. Both lookups are stateless.
 */
#include "KVWizardLookupTree.h"

#include <algorithm>

const char gStepColorTree[32] = "RCYMGBRGRBYCMCRYYGRMMBYGGCMBBCR";

void KVWizardLookupTree::GetColorType(int32_t code, char& first, char& second)
{
    // The table holds depths 0 to 3; a deeper code would read past it.
    const int depth = std::min(static_cast<int>((static_cast<uint32_t>(code) >> 16) & 0xFFFF), kTreeDepths - 1);
    const uint32_t bits = static_cast<uint32_t>(code) & 0xFFFF;
    int node = 0;
    // Code 0x00020001 has depth 2: bit 0 set goes to node 2, bit 1 clear to node 5, so letters 10
    // and 11, Y and C.
    for (int i = 0; i < depth; ++i)
        node = (bits & (1u << i)) != 0 ? 2 * node + 2 : 2 * node + 1;
    first = gStepColorTree[2 * node];
    second = gStepColorTree[2 * node + 1];
}

int32_t KVWizardLookupTree::GetOpacityKeyToOpacity(int32_t key)
{
    // Keys 0 to 9 give 10 to 100 in steps of 10.
    const int32_t k = std::clamp(key, 0, 9);
    return (k * 5 + 5) * 2;
}
