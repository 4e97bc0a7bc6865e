/*
 * Runs a fully transparent modal dialog that accepts itself as soon as its window is active, or at
 * the fiftieth 10 ms poll, about half a second in; without a loaded dialog it returns at once.
 */
#include "KVAcknowledgeDialog.h"

#include <QDialog>
#include <QTimer>

#include <memory>

#include "KVInterfaceFile.h"

namespace {

constexpr int kPollMilliseconds = 10;
constexpr int kMostPolls = 50;

} // namespace

void DoAcknowledgeDialog()
{
    std::unique_ptr<QWidget> loaded(KVLoadInterfaceFile("KVAcknowledgeDialogMac"));
    auto* dialog = qobject_cast<QDialog*>(loaded.get());
    if (dialog == nullptr)
        return;
    dialog->setWindowOpacity(0.0);
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
        if (dialog->isActiveWindow() || ++polls >= kMostPolls) {
            poll.stop();
            dialog->accept();
        }
    });
    poll.start(kPollMilliseconds);
    dialog->exec();
}
