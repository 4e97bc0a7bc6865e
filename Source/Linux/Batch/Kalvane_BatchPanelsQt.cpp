#include "Kalvane_BatchPanelsQt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QWindow>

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
// A text from the strings table replaces the label's; without one the
// interface file's text stays.
void ShowPanelText(QWidget& panel, const char* outlet, const std::optional<std::string>& text)
{
    if (!text)
        return;
    if (auto* label = panel.findChild<QLabel*>(outlet))
        label->setText(QString::fromStdString(*text));
}

int RunBatchPanel(const char* file, const char* textOutlet, const std::optional<std::string>& text,
                  std::initializer_list<KVBatchPanelButton> buttons, int closed)
{
    const std::unique_ptr<QDialog> panel = KVLoadDialog(file);
    if (!panel)
        return closed;
    static_cast<void>(KVOutlet<QLabel>(*panel, textOutlet));
    ShowPanelText(*panel, textOutlet, text);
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
    ShowPainted();
}

void Kalvane_BatchPanelsQt::SetProgress(int value, const std::optional<std::string>& status)
{
    if (!m_progress)
        return;
    if (auto* bar = m_progress->findChild<QProgressBar*>("_progress"))
        bar->setValue(value);
    ShowPanelText(*m_progress, "_progressText", status);
}

void Kalvane_BatchPanelsQt::SetFileLine(const std::optional<std::string>& line)
{
    if (m_progress)
        ShowPanelText(*m_progress, "_fileName", line);
}

void Kalvane_BatchPanelsQt::Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The run works between pumps without taking events: what the panel
    // shows now is what stays on the screen until the next file.
    if (m_progress && m_progress->isVisible()) {
        m_progress->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Kalvane_BatchPanelsQt::ShowPainted()
{
    QWidget& panel = *m_progress;
    // A window is drawn only once the display has shown it: wait for that
    // (briefly), so that the first file's long work never sits behind an
    // unpainted window.
    QElapsedTimer waited;
    waited.start();
    while (panel.windowHandle() != nullptr && !panel.windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
    Pump();
}

void Kalvane_BatchPanelsQt::CloseProgress()
{
    m_onCancel = nullptr;
    m_progress.reset();
}

int Kalvane_BatchPanelsQt::RunNamingConflict(const std::optional<std::string>& text)
{
    return RunBatchPanel("KVBatchNamingConflictMac", "_conflictText", text,
                         {{"abortButton", BatchProgress::kAbort},
                          {"renameButton", BatchProgress::kRename},
                          {"renameAllButton", BatchProgress::kRenameAll},
                          {"_overWrite", BatchProgress::kOverwrite},
                          {"_overWriteAll", BatchProgress::kOverwriteAll}},
                         BatchProgress::kAbort);
}

int Kalvane_BatchPanelsQt::RunSummary(const std::optional<std::string>& text)
{
    return RunBatchPanel("KVBatchSummaryMac", "_summaryText", text,
                         {{"okButton", kSummaryOK}, {"showLogButton", kSummaryShowLog}}, kSummaryOK);
}

void Kalvane_BatchPanelsQt::RunSettingsError(const std::optional<std::string>& text)
{
    static_cast<void>(RunBatchPanel("KVBatchSettingsErrorMac", "_errorText", text, {{"okButton", 0}}, 0));
}
