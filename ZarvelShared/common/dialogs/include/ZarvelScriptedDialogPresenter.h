#pragma once

#include <deque>
#include <vector>

#include "ZarvelDialogPresenter.h"
#include "ZarvelExport.h"

// A presenter without windows: every alert and question is written to the
// event log and kept, and each question takes the next scripted answer, or
// the alternate button when the script has run out (a silent run declines
// what it cannot ask, so nothing is overwritten or removed unasked).
class ZARVEL_EXPORT ZarvelScriptedDialogPresenter final : public ZarvelDialogPresenter {
public:
    void ShowError(const ZarvelErrorAlert& alert) override;
    int AskConfirmation(const ZarvelConfirmation& question) override;

    void ScriptAnswer(int answer) { m_answers.push_back(answer); }

    const std::vector<ZarvelErrorAlert>& Alerts() const { return m_alerts; }
    const std::vector<ZarvelConfirmation>& Questions() const { return m_questions; }

private:
    std::deque<int> m_answers;
    std::vector<ZarvelErrorAlert> m_alerts;
    std::vector<ZarvelConfirmation> m_questions;
};
