/*
 * Stands in for a user: logs each alert or question, keeps a copy in order of arrival and returns
 * without waiting.
 */
#include "ZarvelScriptedDialogPresenter.h"

#include "ZarvelErrors.h"

void ZarvelScriptedDialogPresenter::ShowError(const ZarvelErrorAlert& alert)
{
    ZarvelErrors::LogEntry("ZarvelScriptedDialogPresenter::ShowError> [%s] %ld: %s\n", alert.title.c_str(), alert.code,
                           alert.description.c_str());
    m_alerts.push_back(alert);
}

int ZarvelScriptedDialogPresenter::AskConfirmation(const ZarvelConfirmation& question)
{
    // Answers are used first in, first out and returned unchecked: with 1 and 3 scripted, three
    // questions get 1, 3 and 2.
    int answer = kZarvelAnswerAlternate;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    ZarvelErrors::LogEntry("ZarvelScriptedDialogPresenter::AskConfirmation> [%s] %s: answer %d\n",
                           question.title.c_str(), question.description.c_str(), answer);
    m_questions.push_back(question);
    return answer;
}
