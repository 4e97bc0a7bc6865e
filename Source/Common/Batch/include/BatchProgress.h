#pragma once

#include <cstdint>

class BatchLog;

// How a batch run reports progress, asks about a naming conflict and shows
// its summary, without knowing any window. The engine calls it on the
// host's main thread only.
class BatchProgress {
public:
    // Answers of DoNamingConflictDialog.
    enum ConflictAnswer : int { kAbort = 1, kRename = 2, kRenameAll = 3, kOverwrite = 4, kOverwriteAll = 5 };

    BatchProgress() = default;
    virtual ~BatchProgress() = default;

    virtual int ButtonState() { return 0; }
    virtual void SetButtonState(int) {}
    virtual void StartProgressSession() {}
    virtual void EndProgressSession() {}
    // Progress within one file; false asks to stop.
    virtual bool SetSubProgress(int percent) = 0;
    // Before each file, with the files started so far; false cancels.
    virtual bool SetProgress(int done) = 0;
    virtual void SetTotal(int total) { m_total = total; }
    virtual void SetDocumentName(const char* name) = 0;
    virtual int DoNamingConflictDialog(const char* path) = 0;
    virtual void DoSummaryDialog(const BatchLog& log) = 0;

    // A host-style progress callback over SetSubProgress: 0 to go on,
    // -128 to stop. A total of 0 counts as nothing done yet.
    static int32_t SubProgressProc(unsigned long done, unsigned long total, void* progress);

protected:
    int32_t m_current = 0;
    int32_t m_total = 1;
};
