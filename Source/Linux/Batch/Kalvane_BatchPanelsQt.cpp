#include "Kalvane_BatchPanelsQt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>

#include <utility>

#include "BatchProgress.h"
#include "KVDialogOutlets.h"
#include "KVInterfaceFile.h"

namespace {

// Each button ends the panel's modal run with its answer.
struct KVBatchPanelButton {
    const char* outlet;
    int answer;
};

// Runs a modal panel with the text in its text outlet; the pressed
// button's answer, or closed when the panel did not load or was closed.
int RunBatchPanel(const char* file, const char* textOutlet, const std::string& text,
                  std::initializer_list<KVBatchPanelButton> buttons, int closed)
{
    const std::unique_ptr<QDialog> panel = KVLoadDialog(file);
    if (!panel)
        return closed;
    if (auto* label = KVOutlet<QLabel>(*panel, textOutlet))
        label->setText(QString::fromStdString(text));
    int answer = closed;
    for (const KVBatchPanelButton& button : buttons)
        if (auto* widget = KVOutlet<QAbstractButton>(*panel, button.outlet))
            QObject::connect(widget, &QAbstractButton::clicked, panel.get(), [&answer, &panel, button] {
                answer = button.answer;
                panel->accept();
            });
    panel->adjustSize();
    KVConstrainToScreen(*panel);
    panel->exec();
    return answer;
}

} // namespace

Kalvane_BatchPanelsQt::Kalvane_BatchPanelsQt() = default;

Kalvane_BatchPanelsQt::~Kalvane_BatchPanelsQt() { CloseProgress(); }

void Kalvane_BatchPanelsQt::ShowProgress(int maximum, std::function<void()> onCancel)
{
    if (!m_progress) {
        m_progress = KVLoadDialog("KVBatchProgressMac");
        if (!m_progress)
            return;
        if (auto* cancel = KVOutlet<QAbstractButton>(*m_progress, "cancelButton"))
            QObject::connect(cancel, &QAbstractButton::clicked, m_progress.get(), [this] {
                if (m_onCancel)
                    m_onCancel();
                // The run ends at its next file; the panel goes at once.
                m_progress->hide();
            });
    }
    m_onCancel = std::move(onCancel);
    if (auto* bar = KVOutlet<QProgressBar>(*m_progress, "_progress")) {
        bar->setRange(0, maximum);
        bar->setValue(0);
    }
    m_progress->adjustSize();
    KVConstrainToScreen(*m_progress);
    m_progress->show();
    Pump();
}

void Kalvane_BatchPanelsQt::SetProgress(int value, const std::string& status)
{
    if (!m_progress)
        return;
    if (auto* bar = m_progress->findChild<QProgressBar*>("_progress"))
        bar->setValue(value);
    if (auto* label = m_progress->findChild<QLabel*>("_progressText"))
        label->setText(QString::fromStdString(status));
}

void Kalvane_BatchPanelsQt::SetFileLine(const std::string& line)
{
    if (!m_progress)
        return;
    if (auto* label = m_progress->findChild<QLabel*>("_fileName"))
        label->setText(QString::fromStdString(line));
}

void Kalvane_BatchPanelsQt::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Kalvane_BatchPanelsQt::CloseProgress()
{
    m_onCancel = nullptr;
    m_progress.reset();
}

int Kalvane_BatchPanelsQt::RunNamingConflict(const std::string& text)
{
    return RunBatchPanel("KVBatchNamingConflictMac", "_conflictText", text,
                         {{"abortButton", BatchProgress::kAbort},
                          {"renameButton", BatchProgress::kRename},
                          {"renameAllButton", BatchProgress::kRenameAll},
                          {"_overWrite", BatchProgress::kOverwrite},
                          {"_overWriteAll", BatchProgress::kOverwriteAll}},
                         BatchProgress::kAbort);
}

int Kalvane_BatchPanelsQt::RunSummary(const std::string& text)
{
    return RunBatchPanel("KVBatchSummaryMac", "_summaryText", text,
                         {{"okButton", kSummaryOK}, {"showLogButton", kSummaryShowLog}}, kSummaryOK);
}

void Kalvane_BatchPanelsQt::RunSettingsError(const std::string& text)
{
    static_cast<void>(RunBatchPanel("KVBatchSettingsErrorMac", "_errorText", text, {{"okButton", 0}}, 0));
}
