#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class BatchSettings;

// One file of a batch run: its result code (0 OK … 12 error; 12 until the
// run decides), the paths it read and wrote, and for a failure that knows
// it, why (the file, what failed and what to do).
struct BatchResult {
    int32_t status = 12;
    std::string source;
    std::string destination;
    std::string jpeg;
    std::string reason;
};

// What a log reads of the run that holds it.
class BatchRunTotals {
public:
    virtual int32_t FileCount() const = 0;     // files of the run
    virtual int32_t StartedCount() const = 0;  // files started so far
    virtual int32_t SuccessCount() const = 0;  // files that ended with result 0
    virtual const BatchSettings* Settings() const = 0;
    // The run applies settings handed in by the full-control dialog.
    virtual bool UsesHandedInSettings() const { return false; }

protected:
    ~BatchRunTotals() = default;
};

// The log of one batch run: its status, one result per file and the HTML
// page that describes the run, written once at the end of every run.
class BatchLog {
public:
    // Run statuses (the summary texts follow them).
    enum Status : int32_t {
        kFinished = 0,
        kWatermarkFailed = 1,
        kSourceMissing = 2,
        kSourceUnreadable = 3,
        kDestinationMissing = 4,
        kDestinationUnwritable = 5,
        kStackFailed = 6,
        kCancelled = 7,
        kOtherError = 8,
    };

    // Started now; the page goes to "Kalvane Logs" in the user's logs
    // folder, named after the start second.
    explicit BatchLog(const BatchRunTotals& owner);
    BatchLog(const BatchRunTotals& owner, const std::tm& localStart);

    BatchResult& NewResult();
    const std::vector<BatchResult>& Results() const { return m_results; }
    int32_t GetTotal() const { return m_owner.FileCount(); }
    int32_t GetCount() const { return m_owner.StartedCount(); }
    int32_t GetSuccess() const { return m_owner.SuccessCount(); }
    const BatchSettings* GetBatchSettings() const { return m_owner.Settings(); }
    const std::string& Path() const { return m_path; }
    const std::string& DateText() const { return m_dateText; }

    // The whole page as it is written.
    std::string Html() const;
    // Writes the page; false (logged) when it cannot be written, which
    // leaves the run's result as it is.
    bool SaveLog() const;
    // Opens the page with its default application.
    void ShowLog() const;
    // The texts of a file's result and of a run status.
    static const char* ResultText(int32_t result);
    static const char* StatusText(int32_t status);

    int32_t status = kOtherError;
    // What the status is about when the run did not finish (the folder,
    // file or name concerned, or why it was refused); may be empty.
    std::string reason;

private:
    const BatchRunTotals& m_owner;
    std::vector<BatchResult> m_results;
    std::string m_dateText;
    std::string m_path;
};

// The text with the five characters that mean something in HTML written
// as decimal character references ("&#38;" for "&").
std::string HtmlEncode(const std::string& text);
