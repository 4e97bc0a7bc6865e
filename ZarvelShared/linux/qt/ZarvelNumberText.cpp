/*
 * Prints a number without decimals when its fraction is below 0.005.
 */
#include "ZarvelNumberText.h"

#include <cmath>
#include <cstdio>

std::string ZarvelNumberText(float value)
{
    const double x = value;
    const double whole = std::floor(x);
    const double fraction = x - whole;
    char text[64];
    // 2.25 gives "2.25" and 2.004 gives "2". Infinity also has a NaN fraction, which keeps it from
    // the cast to long.
    if (fraction >= 0.005 || std::isnan(fraction))
        std::snprintf(text, sizeof text, "%.2f", x);
    else
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(whole));
    return text;
}
