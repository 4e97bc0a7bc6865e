/*
 * Puts up the update windows and runs the download between them. An update check calls showUpdate
 * or showNoUpdate, and both run modally and write the check box's state back through their bool
 * reference. When the offer is accepted, download takes a file name from the link, asks the
 * chooser for a path, and hands both to fetch. There a worker thread transfers the file while a
 * nested event loop keeps the progress window alive. The outcome stays in m_downloaded, which
 * callers read through downloaded().
 */
#include "TkClassicUpdatePresenter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

#include "TkClassicUpdate.h"
#include "TkToolboxLib.h"
#include "ZarvelEventCodes.h"
#include "ZarvelFileUtils.h"

namespace {

// A dismissed file dialog gives an empty QString, so the caller sees empty text and takes it as
// declined.
std::string AskWhereToSave(const std::string& fileName)
{
    return QFileDialog::getSaveFileName(nullptr, "Save the Update",
                                        QString::fromStdString(TkClassicUpdatePresenter::SuggestedSavePath(fileName)))
        .toStdString();
}

void LaunchURL(const std::string& address)
{
    // The length goes along explicitly, and the result is dropped: a refused address leaves the
    // offer open with no message.
    TkLaunchURLChars(address.data(), static_cast<int32_t>(address.size()));
}

// The dialog is the box's parent and deletes it, so the returned pointer may be read after exec()
// but not once the dialog is gone.
QCheckBox* AddAutomaticCheckBox(QDialog& dialog, QVBoxLayout& layout, bool on)
{
    auto* box = new QCheckBox("Check for updates automatically", &dialog);
    box->setObjectName("automaticChecks");
    box->setChecked(on);
    layout.addWidget(box);
    return box;
}

} // namespace

std::string TkClassicUpdatePresenter::SuggestedSavePath(const std::string& fileName)
{
    const std::string desktop = SpecialFolderPath(kZarvelDesktopFolder);
    // The empty test has to come first, because QDir treats an empty path as the current
    // directory, which would pass as existing.
    const std::string folder =
        !desktop.empty() && QDir(QString::fromStdString(desktop)).exists() ? desktop : QDir::homePath().toStdString();
    return folder + "/" + fileName;
}

TkClassicUpdatePresenter::TkClassicUpdatePresenter() : m_chooser(AskWhereToSave) {}

TkClassicUpdatePresenter::TkClassicUpdatePresenter(SaveLocationChooser chooser) : m_chooser(std::move(chooser)) {}

// Returns kDownload only when the Download button accepts the dialog; Cancel, Escape and closing
// the window all give kSkip.
int TkClassicUpdatePresenter::showUpdate(const ZVTUpdateItem& item, bool& automaticChecks)
{
    QDialog dialog;
    dialog.setObjectName("updateDialog");
    dialog.setWindowTitle("Software Update");
    auto* layout = new QVBoxLayout(&dialog);
    auto* description = new QLabel(item.description.empty() ? QString("A newer version is available.")
                                                            : QString::fromStdString(item.description));
    description->setObjectName("description");
    description->setWordWrap(true);
    layout->addWidget(description);
    // A non-empty reason means the build cannot be fetched here. Its text can be selected, so that
    // the user can copy an address out of it.
    if (const std::string reason = ZVTUnfetchableReason(item); !reason.empty()) {
        auto* note = new QLabel(QString::fromStdString(reason));
        note->setObjectName("downloadNote");
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(note);
    }
    QCheckBox* box = AddAutomaticCheckBox(dialog, *layout, automaticChecks);
    auto* buttons = new QDialogButtonBox;
    // More Info is not connected to accept or reject, so the offer stays open after the page is
    // launched.
    QPushButton* moreInfo = buttons->addButton("More Info…", QDialogButtonBox::HelpRole);
    moreInfo->setObjectName("moreInfoButton");
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("cancelButton");
    QPushButton* download = buttons->addButton("Download", QDialogButtonBox::AcceptRole);
    download->setObjectName("downloadButton");
    layout->addWidget(buttons);

    // Without a download link More Info becomes the default.
    download->setEnabled(!item.downloadLink.empty());
    moreInfo->setEnabled(!item.infoLink.empty());
    (item.downloadLink.empty() ? moreInfo : download)->setDefault(true);
    // The item is captured by reference, which holds because exec() returns before the caller's
    // item can go away.
    QObject::connect(moreInfo, &QPushButton::clicked, &dialog, [&item] { LaunchURL(item.infoLink); });
    QObject::connect(download, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    const int response = dialog.exec();
    // Read back whichever way the dialog closed, so a changed box counts even when the update is
    // skipped.
    automaticChecks = box->isChecked();
    return response == QDialog::Accepted ? kDownload : kSkip;
}

void TkClassicUpdatePresenter::showNoUpdate(const std::string& message, bool& automaticChecks)
{
    QDialog dialog;
    dialog.setObjectName("noUpdateDialog");
    dialog.setWindowTitle("Software Update");
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QString::fromStdString(message));
    text->setObjectName("message");
    text->setWordWrap(true);
    layout->addWidget(text);
    QCheckBox* box = AddAutomaticCheckBox(dialog, *layout, automaticChecks);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    dialog.exec();
    automaticChecks = box->isChecked();
}

// Declining a place and cancelling the transfer both return without an alert and leave
// m_downloaded as it was; every other path ends in one.
void TkClassicUpdatePresenter::download(const ZVTUpdateItem& item)
{
    // The build goes only where the user chose to put it.
    const auto name = TkDownloadFileName(item.downloadLink);
    // A link that names no file skips the chooser and becomes kZarvelBadArgument below. An empty
    // path with a valid name therefore means only that the user declined.
    const std::string path = name ? m_chooser(*name) : std::string();
    if (name && path.empty())
        return;
    const int status = name ? fetch(item.downloadLink, path) : kZarvelBadArgument;
    if (status == kZarvelCancelled)
        return;
    m_downloaded = status == 0;
    QMessageBox alert(m_downloaded ? QMessageBox::Information : QMessageBox::Warning, "Software Update",
                      m_downloaded ? "The update was downloaded." : "The update could not be downloaded.");
    alert.setObjectName(m_downloaded ? "downloadedAlert" : "failedAlert");
    alert.exec();
}

// Blocks its caller until the worker has finished, while the nested loop goes on serving the
// window's events.
int TkClassicUpdatePresenter::fetch(const std::string& address, const std::string& path)
{
    // A range of 0 to 0 shows a busy bar until the total size is known.
    QProgressDialog progress(QString::fromStdString("Downloading " + address), "Cancel", 0, 0);
    progress.setObjectName("progressDialog");
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();

    // Shared by both threads: the worker reports its progress here, and this thread reads it and
    // asks for the cancel. It is declared before the worker and outlives it.
    TkDownloadState state;
    int status = 0;
    QEventLoop loop;
    std::thread worker([&] {
        status = TkDownloadToFile(address, path, TkDownloadLimits(), state);
        // The quit is queued to the loop's own thread. If the worker ends before exec() starts,
        // the event waits and is handled there; a direct quit at that point would be lost.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &progress, [&] {
        // Progress is scaled to 1000 steps, so byte counts need not fit an int: 25,000 of 50,000
        // bytes gives 500.
        const size_t total = state.total;
        if (total > 0 && progress.maximum() == 0)
            progress.setMaximum(1000);
        if (total > 0)
            progress.setValue(static_cast<int>(1000.0 * static_cast<double>(state.received) / static_cast<double>(total)));
        progress.setLabelText(QString::asprintf("%.1f of %.1f MB", static_cast<double>(state.received) / 1e6,
                                                static_cast<double>(total) / 1e6));
    });
    // Cancel only sets the request. The loop keeps running until the worker returns and posts its
    // quit.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&state] { state.cancel(); });
    ticker.start(100);
    loop.exec();
    // Joining before status is read makes the worker's write visible here, and a std::thread
    // destroyed while joinable would terminate the program.
    worker.join();
    return status;
}
