#pragma once

#include <cstdint>
#include <string>

#include "ZarvelExport.h"

// A status as a user reads it: what it means, then the whole code and its
// four characters when it is a four-character code, as in "not enough
// memory (code -108)" or "the recorded settings are missing or could not be
// written (code 1348563565, 'Parm')". A code the system does not know is
// "an unknown status (code N)".
ZARVEL_EXPORT std::string ZarvelStatusText(int32_t status);

// What the code means alone; null when the system does not know it.
ZARVEL_EXPORT const char* ZarvelStatusMeaning(int32_t status);
