#pragma once

#include "ZarvelExport.h"
#include "ZarvelMessageHandler.h"

// Base of the modal dialog controllers. A controller lives for one
// question: construct, set its texts, run it, destroy it, on the main
// thread. How a dialog is shown is the installed presenter's business
// (ZarvelDialogPresenter), so the controllers themselves need no window
// system; each derived controller declares its own modal run.
class ZARVEL_EXPORT DialogBaseController : public ZarvelMessageHandler {
public:
    DialogBaseController() = default;
    DialogBaseController(const DialogBaseController&) = delete;
    DialogBaseController& operator=(const DialogBaseController&) = delete;
    virtual ~DialogBaseController() = default;

    long HandleMessage(int message, long parameter, double value) override = 0;
};
