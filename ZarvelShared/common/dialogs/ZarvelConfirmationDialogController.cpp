/*
 * Gathers the texts of a question in the object's own buffers and puts the question to the user
 * through whichever dialog presenter is current. The setters only store text, so they must run
 * before DoModal, which builds the question from what is stored at that moment.
 */
#include "ZarvelConfirmationDialogController.h"

#include "ZarvelDialogPresenter.h"
#include "ZarvelFixedText.h"
#include "ZarvelUtils.h"

ZarvelConfirmationDialogController::ZarvelConfirmationDialogController()
{
    // These captions stand unless a setter replaces them.
    ZarvelCopyFixedText(m_defaultButton, "Yes");
    ZarvelCopyFixedText(m_alternateButton, "No");
}

ZarvelConfirmationDialogController::~ZarvelConfirmationDialogController() { m_description[0] = '\0'; }

long ZarvelConfirmationDialogController::HandleMessage(int message, long parameter, double value) { return 0; }

void ZarvelConfirmationDialogController::SetDialogTitle(const char* text) { ZarvelCopyFixedText(m_title, text); }
void ZarvelConfirmationDialogController::SetDescription(const char* text) { ZarvelCopyFixedText(m_description, text); }
void ZarvelConfirmationDialogController::SetDefaultButtonTitle(const char* text)
{
    ZarvelCopyFixedText(m_defaultButton, text);
}
void ZarvelConfirmationDialogController::SetAlternateButtonTitle(const char* text)
{
    ZarvelCopyFixedText(m_alternateButton, text);
}
void ZarvelConfirmationDialogController::SetOtherButtonTitle(const char* text)
{
    ZarvelCopyFixedText(m_otherButton, text);
}

int ZarvelConfirmationDialogController::DoModal()
{
    ZarvelConfirmation question;
    question.title = m_title;
    question.description = m_description;
    question.defaultButton = m_defaultButton;
    question.alternateButton = m_alternateButton;
    question.otherButton = m_otherButton;
    ZarvelUtils::beep();
    const int answer = ZarvelDialogPresenter::Current().AskConfirmation(question);
    // Every result but the default and other answers becomes the alternate one, so the caller sees
    // only three values and an unexpected result never counts as a yes.
    return answer == kZarvelAnswerDefault || answer == kZarvelAnswerOther ? answer : kZarvelAnswerAlternate;
}
