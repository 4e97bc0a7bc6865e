/*
 * Runs the two dialogs that end an update check: one offers a newer build, the other shows a
 * message. Each constructor loads its window, fills it and connects the buttons, after which run()
 * blocks until the user answers. Both share the helpers for the automatic-check box, whose state
 * the owner reads back after the run. If the window could not be loaded, run() returns at once and
 * the box reports the value given at construction.
 */
#include "ZarvelAutoUpdateDialogController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "ZVTBrowser.h"
#include "ZVTInterfaceFile.h"

namespace {

constexpr int kDownloadResponse = 1;
constexpr int kSkipResponse = 0;

// Takes a pointer because the window may be missing. The fallback is the setting passed in at
// construction, so a dialog that never appeared leaves the user's choice as it was.
bool BoxIsOn(QDialog* window, bool otherwise)
{
    auto* box = window != nullptr ? Outlet<QCheckBox>(*window, "_checkAtLaunchCheckbox") : nullptr;
    return box != nullptr ? box->isChecked() : otherwise;
}

void ShowBox(QDialog& window, bool on)
{
    if (auto* box = Outlet<QCheckBox>(window, "_checkAtLaunchCheckbox"))
        box->setChecked(on);
}

// A text of the product's replaces the interface file's only when it has one.
void ShowTextIfAny(QDialog& window, const char* outlet, const std::string& text)
{
    auto* label = Outlet<QLabel>(window, outlet);
    if (label != nullptr && !text.empty())
        label->setText(QString::fromStdString(text));
}

} // namespace

ZarvelAutoUpdateDialogController::ZarvelAutoUpdateDialogController(const ZVTUpdateItem& item, bool checkAtLaunch)
    : m_updateItem(item), m_checkAtLaunch(checkAtLaunch), m_window(LoadInterfaceFile("AutoUpdate"))
{
    if (m_window)
        windowDidLoad();
}

void ZarvelAutoUpdateDialogController::windowDidLoad()
{
    QDialog& window = *m_window;
    if (auto* download = Outlet<QPushButton>(window, "_downloadButton")) {
        // A build without a download link is still offered, but its button is greyed out.
        download->setEnabled(!m_updateItem.downloadLink.empty());
        QObject::connect(download, &QPushButton::clicked, &window, [&window] { window.done(kDownloadResponse); });
    }
    if (auto* skip = Outlet<QPushButton>(window, "_skipButton"))
        QObject::connect(skip, &QPushButton::clicked, &window, [&window] { window.done(kSkipResponse); });
    if (auto* moreInfo = Outlet<QPushButton>(window, "_moreInfoButton")) {
        moreInfo->setEnabled(!m_updateItem.infoLink.empty());
        // Reads the link from the controller's own copy of the item when clicked. The captured
        // pointer means the controller must stay where it is while the window lives.
        QObject::connect(moreInfo, &QPushButton::clicked, &window,
                         [this] { ZVTBrowser::Open(m_updateItem.infoLink); });
    }
    ShowTextIfAny(window, "_description", m_updateItem.description);
    if (auto* note = Outlet<QLabel>(window, "_downloadNote")) {
        // An empty reason hides the note, so it shows only when there is something to explain.
        const std::string reason = ZVTUnfetchableReason(m_updateItem);
        note->setText(QString::fromStdString(reason));
        note->setVisible(!reason.empty());
    }
    ShowBox(window, m_checkAtLaunch);
}

int ZarvelAutoUpdateDialogController::run()
{
    // Closing with Escape gives Qt's rejected result, 0, which equals Skip.
    return m_window ? m_window->exec() : kSkipResponse;
}

bool ZarvelAutoUpdateDialogController::checkAtLaunchCheckBox() const
{
    return BoxIsOn(m_window.get(), m_checkAtLaunch);
}

ZarvelNoUpdateAvailableDialogController::ZarvelNoUpdateAvailableDialogController(bool checkAtLaunch,
                                                                                 const std::string& message)
    : m_message(message), m_checkAtLaunch(checkAtLaunch), m_window(LoadInterfaceFile("NoUpdateAvailable"))
{
    if (!m_window)
        return;
    QDialog& window = *m_window;
    if (auto* ok = Outlet<QPushButton>(window, "_okButton"))
        QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    ShowTextIfAny(window, "_messageText", m_message);
    ShowBox(window, m_checkAtLaunch);
}

void ZarvelNoUpdateAvailableDialogController::run()
{
    if (m_window)
        m_window->exec();
}

bool ZarvelNoUpdateAvailableDialogController::checkAtLaunchCheckBox() const
{
    return BoxIsOn(m_window.get(), m_checkAtLaunch);
}
