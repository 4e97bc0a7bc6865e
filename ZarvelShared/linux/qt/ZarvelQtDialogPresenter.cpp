/*
 * Turns alerts and questions into modal windows that block the caller until they are closed. Both
 * methods call ZarvelQtApplication::Ensure before any widget is built; when it fails, an error
 * goes to the log only and a question is answered with the alternate. ShowError takes its window
 * from ZarvelQtErrorDialog::Make, while AskConfirmation builds a message box and compares the
 * clicked button with those it added.
 */
#include "ZarvelQtDialogPresenter.h"

#include <QMessageBox>
#include <QPushButton>

#include "ZarvelErrors.h"
#include "ZarvelQtApplication.h"
#include "ZarvelQtErrorDialog.h"

void ZarvelQtDialogPresenter::ShowError(const ZarvelErrorAlert& alert)
{
    if (!ZarvelQtApplication::Ensure()) {
        ZarvelErrors::LogEntry("ZarvelQtDialogPresenter::ShowError> no window for %ld: %s\n", alert.code,
                               alert.description.c_str());
        return;
    }
    const std::unique_ptr<QDialog> dialog = ZarvelQtErrorDialog::Make(alert);
    if (!dialog) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return;
    }
    dialog->exec();
}

int ZarvelQtDialogPresenter::AskConfirmation(const ZarvelConfirmation& question)
{
    if (!ZarvelQtApplication::Ensure())
        return kZarvelAnswerAlternate;
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    // Markup characters in the title are shown as typed, not read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(question.title));
    box.setInformativeText(QString::fromStdString(question.description));
    QPushButton* defaultButton = box.addButton(QString::fromStdString(question.defaultButton), QMessageBox::AcceptRole);
    defaultButton->setObjectName(kDefaultButtonName);
    QPushButton* alternateButton =
        box.addButton(QString::fromStdString(question.alternateButton), QMessageBox::RejectRole);
    alternateButton->setObjectName(kAlternateButtonName);
    QPushButton* otherButton = nullptr;
    // An empty third title makes a two-button question; otherButton then stays null and is skipped
    // when the answer is read.
    if (!question.otherButton.empty()) {
        otherButton = box.addButton(QString::fromStdString(question.otherButton), QMessageBox::DestructiveRole);
        otherButton->setObjectName(kOtherButtonName);
    }
    box.setDefaultButton(defaultButton);
    // Escape counts as a click on the alternate button, so dismissing the box never confirms.
    box.setEscapeButton(alternateButton);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == defaultButton)
        return kZarvelAnswerDefault;
    if (otherButton != nullptr && clicked == otherButton)
        return kZarvelAnswerOther;
    return kZarvelAnswerAlternate;
}
