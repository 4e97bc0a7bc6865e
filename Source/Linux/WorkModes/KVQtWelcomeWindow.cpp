/*
 * Runs the welcome dialog and reports its buttons, tutorial menu and checkbox to m_handler as
 * messages. Create loads the window, binds the widgets and connects them; most signals go through
 * Send, where an answer of 1 from the handler closes the dialog. The caller learns from doModal
 * only whether the dialog was accepted (1) or cancelled (2), so which start button was clicked is
 * known to the handler alone.
 */
#include "KVQtWelcomeWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

#include <array>

#include "KVDialogOutlets.h"
#include "KVModalDialogMessages.h"
#include "KVPreferences.h"
#include "KVWindowFrame.h"
#include "ZarvelMessageHandler.h"

// Borrowed pointers into the loaded window, null until Bind has run.
struct KVQtWelcomeWindow::Outlets {
    // With people, without people, full control.
    std::array<QAbstractButton*, 3> starts = {};
    QComboBox* tutorials = nullptr;
    QAbstractButton* gettingStarted = nullptr;
    QAbstractButton* findTutorials = nullptr;
    QCheckBox* alwaysPro = nullptr;
    QAbstractButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;

    // True only when all nine widgets are found; Create returns null otherwise, so the other
    // methods need no null checks.
    bool Bind(const QDialog& window)
    {
        // Create pairs these with startMessages by index, so both orders must change together.
        starts = {KVOutlet<QAbstractButton>(window, "_withPeopleButton"),
                  KVOutlet<QAbstractButton>(window, "_withoutPeopleButton"),
                  KVOutlet<QAbstractButton>(window, "_proButton")};
        tutorials = KVOutlet<QComboBox>(window, "_tutorialPopup");
        gettingStarted = KVOutlet<QAbstractButton>(window, "_gettingStartedButton");
        findTutorials = KVOutlet<QAbstractButton>(window, "_findTutorialsButton");
        alwaysPro = KVOutlet<QCheckBox>(window, "_alwaysProCheckbox");
        ok = KVOutlet<QAbstractButton>(window, "_okButton");
        cancel = KVOutlet<QAbstractButton>(window, "_cancelButton");
        return starts[0] && starts[1] && starts[2] && tutorials && gettingStarted && findTutorials && alwaysPro && ok &&
               cancel;
    }
};

std::unique_ptr<KVQtWelcomeWindow> KVQtWelcomeWindow::Create(QWidget* parent)
{
    std::unique_ptr<QDialog> window = KVLoadDialog("KVWelcomeDialogMac", parent);
    if (!window)
        return nullptr;
    auto outlets = std::make_unique<Outlets>();
    if (!outlets->Bind(*window))
        return nullptr;
    std::unique_ptr<KVQtWelcomeWindow> welcome(new KVQtWelcomeWindow(std::move(window)));
    welcome->m_outlets = std::move(outlets);
    const Outlets& bound = *welcome->m_outlets;
    KVQtWelcomeWindow* self = welcome.get();
    QDialog* shown = welcome->m_window.get();
    const std::array<int, 3> startMessages = {kMsgWelcomeWithPeople, kMsgWelcomeWithoutPeople, kMsgWelcomePro};
    // Each slot keeps its own copy of the message, since the array is gone once Create returns.
    for (std::size_t start = 0; start < bound.starts.size(); ++start)
        QObject::connect(bound.starts[start], &QAbstractButton::clicked, shown,
                         [self, message = startMessages[start]] { self->Send(message, 0); });
    QObject::connect(bound.gettingStarted, &QAbstractButton::clicked, shown,
                     [self] { self->Send(kMsgWelcomeGettingStarted, 0); });
    // clicked comes from the user and not from setChecked, so setAlwaysPro can set the box without
    // sending this message.
    QObject::connect(bound.alwaysPro, &QAbstractButton::clicked, shown,
                     [self](bool checked) { self->Send(kMsgWelcomeAlwaysPro, checked ? 1 : 0); });
    // activated also fires when the entry already shown is picked again, so the same tutorial can
    // be asked for twice.
    QObject::connect(bound.tutorials, &QComboBox::activated, shown,
                     [self](int index) { self->Send(kMsgWelcomeTutorialPopup, index); });
    // The answer to the tutorials page is never a reason to close.
    QObject::connect(bound.findTutorials, &QAbstractButton::clicked, shown, [self] {
        if (self->m_handler != nullptr)
            (void)self->m_handler->HandleMessage(kMsgAllTutorials, 0, 0);
    });
    // OK accepts the dialog without asking the handler.
    QObject::connect(bound.ok, &QAbstractButton::clicked, shown, [shown] { shown->done(1); });
    QObject::connect(bound.cancel, &QAbstractButton::clicked, shown, &QDialog::reject);
    return welcome;
}

KVQtWelcomeWindow::KVQtWelcomeWindow(std::unique_ptr<QDialog> window) : m_window(std::move(window)) {}

KVQtWelcomeWindow::~KVQtWelcomeWindow() = default;

void KVQtWelcomeWindow::Send(int message, long parameter)
{
    // Without a handler the message is dropped and the dialog stays open, as it does for any
    // answer other than 1. Accepting here gives doModal the same result as the OK button.
    if (m_handler != nullptr && m_handler->HandleMessage(message, parameter, 0) == 1)
        m_window->done(1);
}

void KVQtWelcomeWindow::setupHelpModeOnly(bool helpOnly)
{
    // Outside help mode OK is hidden, and the dialog ends through a message answered with 1,
    // Cancel or a close.
    m_outlets->ok->setVisible(helpOnly);
}

void KVQtWelcomeWindow::setStartButtonsEnabled(bool enabled)
{
    for (QAbstractButton* start : m_outlets->starts)
        start->setEnabled(enabled);
}

void KVQtWelcomeWindow::setAlwaysPro(bool ticked)
{
    m_outlets->alwaysPro->setChecked(ticked);
}

int KVQtWelcomeWindow::doModal()
{
    // Placing happens on each run and so picks up the frame that the run before stored below.
    KVPlaceWindow(*m_window, KVPreferences::kWelcomeWindowFrame);
    // A close by the window manager rejects the dialog: Cancel.
    const int result = m_window->exec() == 1 ? 1 : 2;
    // The frame is kept after Cancel too.
    KVStoreWindowFrame(*m_window, KVPreferences::kWelcomeWindowFrame);
    return result;
}
