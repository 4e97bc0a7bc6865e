#pragma once

#include <cstddef>

#include "DialogBaseController.h"
#include "ZarvelExport.h"

// A yes/no(/other) question shown by the installed dialog presenter.
// Buttons start as "Yes" and "No" with no third button; texts longer than
// their field are cut at a character boundary (255 bytes, descriptions
// 999).
class ZARVEL_EXPORT ZarvelConfirmationDialogController : public DialogBaseController {
public:
    static constexpr size_t kTitleSize = 256;
    static constexpr size_t kDescriptionSize = 1000;

    ZarvelConfirmationDialogController();
    ~ZarvelConfirmationDialogController() override;

    long HandleMessage(int message, long parameter, double value) override;

    void SetDialogTitle(const char* text);
    void SetDescription(const char* text);
    void SetDefaultButtonTitle(const char* text);
    void SetAlternateButtonTitle(const char* text);
    void SetOtherButtonTitle(const char* text);
    // Beeps and asks; 1 default, 3 other, 2 alternate or any other answer.
    virtual int DoModal();

private:
    char m_title[kTitleSize] = {};
    char m_description[kDescriptionSize] = {};
    char m_defaultButton[kTitleSize] = {};
    char m_alternateButton[kTitleSize] = {};
    char m_otherButton[kTitleSize] = {};
};
