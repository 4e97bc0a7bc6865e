/*
 * Runs a batch without its dialog, from a settings file. The settings are loaded, validated and
 * checked for full paths before a BatchProcess is built, so bad input is refused before any
 * document is touched. Progress goes to stderr, and the host is asked whether the user wants to
 * stop. The run's log is then reduced to one code: 0 only if every file succeeded.
 */
#include "BatchSavedRun.h"

#include <algorithm>
#include <cstdio>

#include "BatchConsoleProgress.h"
#include "BatchProcess.h"
#include "BatchSettings.h"
#include "KVAutomationCall.h"
#include "ZarvelErrors.h"
#include "ZarvelHostSuite.h"
#include "ZarvelPluginInterface.h"

namespace {

constexpr int32_t kCancelled = -128;
constexpr const char* kSampleFileName = "MyFile.jpg";

// Why a settings file's values cannot run, by the check that failed.
const char* InvalidReason(int check)
{
    // The numbers are those returned by BatchSettings::Validate and must be kept in step with it.
    switch (check) {
    case 1: return "it names no source folder";
    case 2: return "it names no destination folder";
    case 3: return "an element of the output name has no text";
    case 4: case 5: case 6: return "the size or resolution of the saved files is out of range";
    case 7: case 8: case 9: return "the size or resolution of the additional JPEG files is out of range";
    case 10: return "the watermark is on but names no file";
    default: return "its values are not valid";
    }
}

// Folders and files the run turns into paths are full paths.
bool AbsoluteOrEmpty(const std::string& path) { return path.empty() || path.front() == '/'; }

int32_t Refuse(const std::string& path, const std::string& reason)
{
    std::fprintf(stderr, "batch: %s: %s\n", path.c_str(), reason.c_str());
    ZarvelErrors::LogEntry("RunSavedBatch> %s: %s\n", path.c_str(), reason.c_str());
    return kZarvelBadArgument;
}

bool UserCancelled()
{
    // If the suite or its function is not available, the run simply counts as not cancelled.
    const ZarvelHostSuite<PSProgressSuite> progress(KVAutomationCall::Basic(), kPSProgressSuiteName,
                                                    kPSProgressSuiteVersion);
    return progress && progress->TestAbort != nullptr && progress->TestAbort();
}

}  // namespace

int32_t RunSavedBatch(const std::string& settingsPath)
{
    // The batch dialog's sample name gives the name elements their texts.
    BatchSettings settings(kSampleFileName);
    if (!settings.LoadFrom(settingsPath))
        return Refuse(settingsPath, "not a batch settings file that can be read");
    if (const int check = settings.Validate(); check != 0)
        return Refuse(settingsPath, std::string("the batch settings cannot run: ") + InvalidReason(check));
    // Empty paths pass, because Validate has already refused those that are needed.
    if (!AbsoluteOrEmpty(settings.sourceFolder) || !AbsoluteOrEmpty(settings.destinationFolder) ||
        !AbsoluteOrEmpty(settings.watermarkFile))
        return Refuse(settingsPath, "its folders and the watermark file must be full paths");

    BatchConsoleProgress progress(stderr, &UserCancelled);
    // No state is passed, so the stack comes from the preset named in the settings, if any.
    BatchProcess run(settings, progress, nullptr);
    const int32_t result = run.Apply();
    const BatchLog& log = run.Log();
    // Tested before the result, since a cancelled folder run returns 0.
    if (log.status == BatchLog::kCancelled)
        return kCancelled;
    if (result != 0)
        return result;
    // Single failures do not show in the result, so each record is checked. The counts must match
    // too, as files that were not reached have no record. An empty list satisfies all_of.
    const bool allDone = log.GetCount() == log.GetTotal() &&
                         std::all_of(log.Results().begin(), log.Results().end(),
                                     [](const BatchResult& r) { return r.status == BatchProcess::kOk; });
    return allDone ? 0 : kZarvelUnexpected;
}
