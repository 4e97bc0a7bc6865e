#pragma once

#include <string>

#include "ZarvelExport.h"

// A number as the text fields show it: with two decimals when its
// fractional part is at least 0.005 (or it is not finite), else as a whole
// number: 2.004 shows "2", 2.005f "2.01", 2.999 "3.00", -1.5 "-1.50".
ZARVEL_EXPORT std::string ZarvelNumberText(float value);
