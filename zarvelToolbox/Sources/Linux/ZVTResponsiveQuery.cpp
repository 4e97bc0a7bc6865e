/*
 * Wraps a blocking query so that it runs on a worker thread while the caller's event loop turns.
 */
#include "ZVTResponsiveQuery.h"

#include <QEventLoop>
#include <QMetaObject>

#include <thread>

ZVTFeedQuery ZVTResponsiveQuery(ZVTFeedQuery query)
{
    return [query](const std::string& feed, const std::string& code, int minimum, const ZVTVersion& current,
                   ZVTUpdateItem& item) {
        QEventLoop loop;
        ZVTFeedAnswer answer = ZVTFeedAnswer::kNotRead;
        ZVTUpdateItem found;
        std::thread worker([&] {
            answer = query(feed, code, minimum, current, found);
            // Queued, so a quit posted before exec starts still ends the loop.
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Joined before found and answer are read.
        worker.join();
        item = found;
        return answer;
    };
}
