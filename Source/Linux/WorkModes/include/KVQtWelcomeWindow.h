#pragma once

#include <memory>

#include "KVWelcomeWindow.h"

class QDialog;
class QWidget;

// The welcome chooser's window ("KVWelcomeDialogMac") on Qt.
class KVQtWelcomeWindow final : public KVWelcomeWindow {
public:
    // Null when the interface file cannot be loaded (logged).
    static std::unique_ptr<KVQtWelcomeWindow> Create(QWidget* parent = nullptr);
    ~KVQtWelcomeWindow() override;

    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    void setupHelpModeOnly(bool helpOnly) override;
    void setStartButtonsEnabled(bool enabled) override;
    void setAlwaysPro(bool ticked) override;
    int doModal() override;

    QDialog& Window() const { return *m_window; }

private:
    explicit KVQtWelcomeWindow(std::unique_ptr<QDialog> window);
    // Posts the message; an answer of 1 closes the window with 1.
    void Send(int message, long parameter);

    struct Outlets;
    std::unique_ptr<QDialog> m_window;
    std::unique_ptr<Outlets> m_outlets;
    ZarvelMessageHandler* m_handler = nullptr;
};
