#pragma once

#include "ZarvelDialogPresenter.h"
#include "ZarvelExport.h"

// Shows the dialog controllers' alerts and questions as modal Qt windows,
// making the Qt application first when the host has none. Install it for
// interactive runs only: a silent run keeps the scripted presenter.
class ZARVEL_EXPORT ZarvelQtDialogPresenter final : public ZarvelDialogPresenter {
public:
    static constexpr const char* kDefaultButtonName = "defaultButton";
    static constexpr const char* kAlternateButtonName = "alternateButton";
    static constexpr const char* kOtherButtonName = "otherButton";

    void ShowError(const ZarvelErrorAlert& alert) override;
    int AskConfirmation(const ZarvelConfirmation& question) override;
};
