#include "TkCreditsStages.h"

#include "TkResources.h"

int TkCountCreditsTexts(int firstTextId)
{
    // A resource file holds far fewer; the bound keeps a damaged one finite.
    constexpr int kMaxTexts = 1000;
    int count = 0;
    while (count < kMaxTexts && TkReadResource("TEXT", firstTextId + count))
        ++count;
    return count;
}
