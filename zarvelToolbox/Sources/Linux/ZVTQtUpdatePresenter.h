#pragma once

#include "ZVTUpdateCheck.h"

// The update check's dialogs in Qt; Download opens the build's address in
// the default browser.
class ZVTQtUpdatePresenter : public ZVTUpdatePresenter {
public:
    int showUpdate(const ZVTUpdateItem& item, bool& automaticChecks) override;
    void showNoUpdate(const std::string& message, bool& automaticChecks) override;
    void download(const ZVTUpdateItem& item) override;
};
