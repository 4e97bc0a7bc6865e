#pragma once

#include "ZarvelExport.h"

// The receiver of every window and view event: windows hold no logic and
// turn each user action into one HandleMessage call (message id, parameter,
// value). A handler answers 1 when the window is to act (close, switch,
// choose) and 0 otherwise.
//
// m_bReady is never set by this base: a controller that uses it holds it
// false while it prepares its dialog and answers every message with 0
// meanwhile. Windows and views keep a pointer to a handler and never own
// it; the destructor is protected so that nothing deletes one through
// this interface.
class ZARVEL_EXPORT ZarvelMessageHandler {
public:
    virtual long HandleMessage(int message, long parameter, double value) = 0;

    bool m_bReady = false;

protected:
    ZarvelMessageHandler() = default;
    ZarvelMessageHandler(const ZarvelMessageHandler&) = default;
    ZarvelMessageHandler& operator=(const ZarvelMessageHandler&) = default;
    ~ZarvelMessageHandler() = default;
};
