#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "BatchProgress.h"

// The progress of a batch run without any window: one line a file on a
// stream (standard error), the summary and the log's path at the end. A
// naming conflict cannot be asked about, so it answers Abort, as a host
// without the batch panels does: an existing file is never overwritten
// without the user's answer. The run stops at the next file once the
// cancel test answers true (the user's Ctrl-C).
class BatchConsoleProgress final : public BatchProgress {
public:
    BatchConsoleProgress(std::FILE* stream, std::function<bool()> cancelled);

    bool SetSubProgress(int percent) override;
    bool SetProgress(int done) override;
    void SetDocumentName(const char* name) override;
    int DoNamingConflictDialog(const char* path) override;
    void DoSummaryDialog(const BatchLog& log) override;

private:
    std::FILE* m_stream;
    std::function<bool()> m_cancelled;
    std::string m_name;
};
