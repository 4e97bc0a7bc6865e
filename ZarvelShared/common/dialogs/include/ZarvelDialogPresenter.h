#pragma once

#include <string>

#include "ZarvelExport.h"
#include "ZarvelInstallSlot.h"

// What an error alert shows: a title (the window title, none when empty),
// the code (no code shown when 0) and a description shown as it stands.
struct ZarvelErrorAlert {
    std::string title;
    long code = 0;
    std::string description;
};

// A question with two or three buttons; an empty other-button title means
// no third button.
struct ZarvelConfirmation {
    std::string title;
    std::string description;
    std::string defaultButton;
    std::string alternateButton;
    std::string otherButton;
};

// The answers of a confirmation.
enum ZarvelConfirmationAnswer : int { kZarvelAnswerDefault = 1, kZarvelAnswerAlternate = 2, kZarvelAnswerOther = 3 };

// Shows the dialog controllers' alerts and questions: Qt windows in the
// interactive program, a log and scripted answers in tests and silent runs
// (where no modal window may appear). One presenter serves the process at a
// time; without an installed one the silent presenter answers.
class ZARVEL_EXPORT ZarvelDialogPresenter {
public:
    virtual ~ZarvelDialogPresenter() = default;

    // Returns when the user has dismissed the alert.
    virtual void ShowError(const ZarvelErrorAlert& alert) = 0;
    // The button pressed (ZarvelConfirmationAnswer); anything else counts
    // as the alternate button.
    virtual int AskConfirmation(const ZarvelConfirmation& question) = 0;

    // The installed presenter, or the process's silent one.
    static ZarvelDialogPresenter& Current();
    // Not owned; null goes back to the silent presenter. Returns the
    // presenter installed before. Main thread only.
    static ZarvelDialogPresenter* Install(ZarvelDialogPresenter* presenter);
};

// Installs a presenter for a scope (a silent replay, a test) and puts the
// previous one back when it goes.
using ZarvelDialogPresenterScope = ZarvelInstallScope<ZarvelDialogPresenter*, &ZarvelDialogPresenter::Install>;
