#include "KVLaunchDialogs.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

#include "KVErrorDialog.h"
#include "KVFilterServices.h"
#include "KVLaunchProgressWindow.h"
#include "ZarvelQtDialogPresenter.h"

namespace {

// The launch code's view of the progress window.
class LaunchProgress final : public KVLaunchProgress {
public:
    // Called again and again while long work keeps the main thread: the
    // window system's events are taken in each time (never the user's), so
    // the window comes up and stays painted.
    void Show(const std::string& message) override
    {
        if (KVLaunchProgressWindow::Show() == 0)
            (void)KVLaunchProgressWindow::SetMessage(QString::fromStdString(message));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void MoveBack() override { (void)KVLaunchProgressWindow::MoveBack(); }
    void Hide() override { (void)KVLaunchProgressWindow::Hide(); }
};

} // namespace

void KVInstallLaunchDialogs(KVFilterServices& services, const std::string& pluginName)
{
    static ZarvelQtDialogPresenter presenter;
    ZarvelDialogPresenter::Install(&presenter);
    services.progress = std::make_shared<LaunchProgress>();
    services.doAlert = [pluginName](int code) { (void)KVErrorDialog::DoAlert(code, pluginName); };
}
