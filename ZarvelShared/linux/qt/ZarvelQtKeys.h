#pragma once

#include "ZarvelExport.h"

class QKeyEvent;

// The character a key message carries: the arrows and Enter as the
// values the controllers compare (ZarvelKeyValue), Return as 13, any
// other key as the first UTF-16 unit of its text; -1 for a key without
// text (a lone modifier), which posts nothing.
ZARVEL_EXPORT int ZarvelQtKeyCharacter(const QKeyEvent& event);
