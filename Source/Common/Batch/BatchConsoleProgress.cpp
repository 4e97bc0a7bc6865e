/*
 * Reports a batch run as plain lines on a stream and passes cancellation back to the caller. The
 * progress methods return false once the callback says the run is cancelled. SetProgress prints
 * the name and total held at that moment, so both must be set before it is called. No method waits
 * for an answer: a naming conflict always aborts.
 */
#include "BatchConsoleProgress.h"

#include <string>

#include "BatchLog.h"

BatchConsoleProgress::BatchConsoleProgress(std::FILE* stream, std::function<bool()> cancelled)
    : m_stream(stream), m_cancelled(std::move(cancelled))
{
}

bool BatchConsoleProgress::SetSubProgress(int) { return !m_cancelled(); }

bool BatchConsoleProgress::SetProgress(int done)
{
    m_current = done;
    if (m_cancelled())
        return false;
    // done counts finished files, so 0 of 5 is shown as file 1 of 5.
    std::fprintf(m_stream, "batch: file %d of %d: %s\n", done + 1, m_total, m_name.c_str());
    std::fflush(m_stream);
    return true;
}

void BatchConsoleProgress::SetDocumentName(const char* name) { m_name = name != nullptr ? name : ""; }

int BatchConsoleProgress::DoNamingConflictDialog(const char* path)
{
    std::fprintf(m_stream,
                 "batch: %s exists already; the batch stops rather than overwrite it (choose another destination "
                 "folder or remove the file)\n",
                 path);
    return kAbort;
}

void BatchConsoleProgress::DoSummaryDialog(const BatchLog& log)
{
    if (log.status == BatchLog::kFinished)
        std::fprintf(m_stream, "batch: %d files, %d processed, %d successful\n", log.GetTotal(), log.GetCount(),
                     log.GetSuccess());
    else if (log.reason.empty())
        std::fprintf(m_stream, "batch: %s\n", BatchLog::StatusText(log.status));
    else
        std::fprintf(m_stream, "batch: %s %s\n", BatchLog::StatusText(log.status), log.reason.c_str());
    // Only failures that name a source file get a line.
    for (const BatchResult& result : log.Results())
        if (result.status != 0 && !result.source.empty())
            std::fprintf(m_stream, "batch: %s: %s%s%s\n", result.source.c_str(), BatchLog::ResultText(result.status),
                         result.reason.empty() ? "" : ": ", result.reason.c_str());
    std::fprintf(m_stream, "batch: the log is %s\n", log.Path().c_str());
    std::fflush(m_stream);
}
