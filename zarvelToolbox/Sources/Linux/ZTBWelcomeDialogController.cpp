/*
 * Runs a welcome page as a modal window: showWelcomeDialog loads the interface file, connects its
 * controls, puts a text browser in the placeholder's place, has loadPage fill it and blocks until
 * the window closes. The box's signal keeps m_showAtStartup current, so RunForShowAtStartup can
 * still answer after the window is gone.
 */
#include "ZTBWelcomeDialogController.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>
#include <QTextBrowser>

#include "ZVTBrowser.h"
#include "ZVTInterfaceFile.h"

namespace {

bool IsOutsideAddress(const QUrl& url)
{
    return url.scheme() == "http" || url.scheme() == "https";
}

// A path or a file: address; relative links resolve against the page.
QUrl LocalPage(const std::string& address)
{
    const QUrl url(QString::fromStdString(address));
    // "/opt/welcome.html" has no scheme and becomes a file: address.
    return url.scheme().isEmpty() ? QUrl::fromLocalFile(QString::fromStdString(address)) : url;
}

} // namespace

ZTBWelcomeDialogController::ZTBWelcomeDialogController(std::string title, int showAtStartup, std::string url,
                                                       QString interfaceFile)
    : m_title(std::move(title)), m_url(std::move(url)), m_interfaceFile(std::move(interfaceFile)),
      m_showAtStartup(showAtStartup)
{
}

ZTBWelcomeDialogController::~ZTBWelcomeDialogController() = default;

bool ZTBWelcomeDialogController::showWelcomeDialog()
{
    if (!m_window)
        m_window = LoadInterfaceFile(m_interfaceFile);
    if (!m_window)
        return false;
    QDialog& window = *m_window;
    window.setWindowTitle(QString::fromStdString(m_title));

    if (auto* box = Outlet<QCheckBox>(window, "myShowAtStartup")) {
        box->setChecked(m_showAtStartup != 0);
        box->setVisible(!m_hideStartupButton);
        // Connected after setChecked, so only later changes reach m_showAtStartup.
        QObject::connect(box, &QCheckBox::toggled, &window, [this](bool on) { m_showAtStartup = on ? 1 : 0; });
    }
    if (auto* close = Outlet<QPushButton>(window, "myCloseButton"))
        QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);

    // The page view takes the placeholder's place.
    m_pageView = new QTextBrowser(&window);
    // The view follows no link by itself; the handler below decides, and a link such as mailto:
    // does nothing.
    m_pageView->setOpenLinks(false);
    QObject::connect(m_pageView, &QTextBrowser::anchorClicked, m_pageView, [this](const QUrl& link) {
        if (IsOutsideAddress(link))
            ZVTBrowser::Open(link.toString().toStdString());
        else if (link.isLocalFile() || link.isRelative())
            m_pageView->setSource(m_pageView->source().resolved(link));
    });
    if (QWidget* placeholder = Outlet<QWidget>(window, "myWebView")) {
        m_pageView->setMinimumSize(placeholder->minimumSize());
        // replaceWidget hands back the old layout item, which the caller owns, or null; the
        // placeholder widget itself is deleted separately.
        if (QLayout* layout = window.layout())
            delete layout->replaceWidget(placeholder, m_pageView);
        delete placeholder;
    }
    loadPage();

    window.exec();
    // The window owns the view as its child, so the pointer is dropped before the window goes.
    m_pageView = nullptr;
    m_window.reset();
    return true;
}

int ZTBWelcomeDialogController::RunForShowAtStartup()
{
    // Without a window the user changed nothing: the page keeps showing.
    return showWelcomeDialog() ? m_showAtStartup : 1;
}

void ZTBWelcomeDialogController::loadPage()
{
    const QUrl address(QString::fromStdString(m_url));
    if (IsOutsideAddress(address)) {
        // The window shows no outside pages; the user's browser does.
        ZVTBrowser::Open(m_url);
        // Escaping keeps an "&" or a quote in the address from breaking the markup.
        m_pageView->setHtml(QString("<p>The page opens in your web browser:</p><p><a href=\"%1\">%1</a></p>")
                                .arg(address.toString().toHtmlEscaped()));
        return;
    }
    const QUrl page = LocalPage(m_url);
    if (page.isLocalFile())
        m_pageView->setSource(page);
}
