#pragma once

#include <optional>
#include <string>

#include "ZVTUpdateCheck.h"
#include "ZarvelBundle.h"

// The whole update check of one product with its windows: the product's
// inputs from its bundle and strings table, the toolbox's texts from its
// own, the feed over the network (the toolbox domain's feed setting, when
// present, in place of the toolbox's address) while the windows stay live.
ZVTUpdateOutcome ZVTCheckProductUpdate(const std::optional<ZarvelBundle>& caller, const std::string& callerTable,
                                       const std::optional<ZarvelBundle>& toolbox, bool userInitiated);
