#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "ZVTHttp.h"
#include "ZVTUpdateCheck.h"
#include "ZarvelExport.h"

// The classic toolbox's update check: the schedule, preference key, feed
// query and version rule of the toolbox's check, with its inputs taken
// from the current resource file, and a newer build fetched into a file of
// the user's choice.

// String lists of the product's resource file.
inline constexpr int kProductCodeListId = 30555;   // item 1: product code
inline constexpr int kUpdateStringsListId = 25102; // feed, interval, no-update message, unreachable message

// The check's inputs: "Sett" 128 (minimum version), "STR#" 30555, "vers" 1
// and "STR#" 25102. A missing piece stays missing and ends the check.
ZARVEL_EXPORT ZVTUpdateInputs TkUpdateInputsFromResources();

// The file name a download link gives: the text after its last "/". Nothing
// when that is empty, "." or "..", starts with a ".", or is longer than 255
// bytes.
ZARVEL_EXPORT std::optional<std::string> TkDownloadFileName(const std::string& link);

// A download in progress, shared with the window that shows it.
struct ZARVEL_EXPORT TkDownloadState {
    std::atomic<size_t> received{0};
    std::atomic<size_t> total{0};
    std::atomic<bool> cancelled{false};
    ZVTHttpStream stream;

    void cancel()
    {
        cancelled = true;
        stream.abort();
    }
};

// Longer waits than the feed's: a build is large.
ZARVEL_EXPORT ZVTHttpLimits TkDownloadLimits();

// Fetches the address into the file at path (created, or replaced once the
// whole body has arrived). 0 when it did; kZarvelCancelled or the
// failure's status otherwise, and then nothing at path has changed.
[[nodiscard]] ZARVEL_EXPORT int TkDownloadToFile(const std::string& address, const std::string& path,
                                                 const ZVTHttpLimits& limits, TkDownloadState& state);
