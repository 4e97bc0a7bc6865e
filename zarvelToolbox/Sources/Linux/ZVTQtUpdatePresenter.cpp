#include "ZVTQtUpdatePresenter.h"

#include <QEventLoop>
#include <QMetaObject>

#include <thread>

#include "ZVTBrowser.h"
#include "ZarvelAutoUpdateDialogController.h"

int ZVTQtUpdatePresenter::showUpdate(const ZVTUpdateItem& item, bool& automaticChecks)
{
    ZarvelAutoUpdateDialogController dialog(item, automaticChecks);
    const int response = dialog.run();
    automaticChecks = dialog.checkAtLaunchCheckBox();
    return response == 1 ? kDownload : kSkip;
}

void ZVTQtUpdatePresenter::showNoUpdate(const std::string& message, bool& automaticChecks)
{
    ZarvelNoUpdateAvailableDialogController dialog(automaticChecks, message);
    dialog.run();
    automaticChecks = dialog.checkAtLaunchCheckBox();
}

void ZVTQtUpdatePresenter::download(const ZVTUpdateItem& item)
{
    ZVTBrowser::Open(item.downloadLink);
}

ZVTFeedQuery ZVTResponsiveQuery(ZVTFeedQuery query)
{
    return [query](const std::string& feed, const std::string& code, int minimum, const ZVTVersion& current,
                   ZVTUpdateItem& item) {
        QEventLoop loop;
        ZVTFeedAnswer answer = ZVTFeedAnswer::kNotRead;
        ZVTUpdateItem found;
        // The query ends by its own deadline; the loop only waits for it.
        std::thread worker([&] {
            answer = query(feed, code, minimum, current, found);
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        item = found;
        return answer;
    };
}
