#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QTextBrowser;

// The "WelcomeWindow": a product's welcome page, a show-at-startup box and
// Close. A local page (a path or a file: address) is shown in the window;
// an outside address (http, https) opens in the default browser, and so do
// the outside links of a local page.
class ZTBWelcomeDialogController {
public:
    ZTBWelcomeDialogController(std::string title, int showAtStartup, std::string url,
                               QString interfaceFile = "WelcomeWindow");
    ~ZTBWelcomeDialogController();

    void HideStartupButton(bool hide) { m_hideStartupButton = hide; }
    // Runs the window modally; false, with nothing shown, when its
    // interface file did not load.
    bool showWelcomeDialog();
    int getShowAtStartup() const { return m_showAtStartup; }
    // Runs the window with its box and answers the box's state as it
    // closed; 1 when no window could be shown.
    int RunForShowAtStartup();

    // While the window is up (for tests): the window and its page view.
    QDialog* window() const { return m_window.get(); }
    QTextBrowser* pageView() const { return m_pageView; }

private:
    void loadPage();

    std::string m_title;
    std::string m_url;
    QString m_interfaceFile;
    int m_showAtStartup;
    bool m_hideStartupButton = false;
    std::unique_ptr<QDialog> m_window;
    QTextBrowser* m_pageView = nullptr;
};
