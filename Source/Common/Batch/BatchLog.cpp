/*
 * Collects the results of one batch run and turns them into an HTML page in the logs folder. The
 * constructor fixes the start time and reserves a file name; the run then adds records through
 * NewResult and sets status and reason. Html reads the settings, records and totals each time it
 * is called, so SaveLog belongs after the run has filled them in. ShowLog opens whatever is on
 * disk at the reserved path.
 */
#include "BatchLog.h"

#include <cerrno>
#include <cstdio>

#include "BatchSettings.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelUtils.h"

namespace {

constexpr const char* kLogTitle = "Kalvane Batch Log";
constexpr const char* kLogFolder = "Kalvane Logs";
constexpr const char* kPeriod = ".";
constexpr const char* kStackTitle = "Preset = ";
constexpr const char* kSrcTitle = "Source = ";
constexpr const char* kSrcOpenFiles = "Open Files";
constexpr const char* kSrcInclSubs = ", including subfolders";
constexpr const char* kDstTitle = "Destination = ";
constexpr const char* kDstSaveClose = "Save and Close";
constexpr const char* kDstMatchSubs = ", matching source file structure";
constexpr const char* kJpgAdditional = " with additional JPEG";
constexpr const char* kMarkTitle = "Watermark File = ";
constexpr const char* kMarkAt = " at ";
constexpr const char* kMarkJpegOnly = " on additonal JPEG files only";
// The index is the watermark position, 0 to 4; Html checks that range before it looks here.
constexpr const char* kMarkPositons[] = {"top/left", "top/right", "center", "bottom/left", "bottom/right"};
constexpr const char* kTableResult = "Result";
constexpr const char* kTableSrc = "Source File";
constexpr const char* kTableDst = "Destination File";
constexpr const char* kTableJpeg = "Additional JPEG";
// The index is a result code from 0 to 12, and the last text also serves codes outside that range.
// A text added here needs the limits in ResultText and Html changed too.
constexpr const char* kResultTexts[] = {"OK",
                                        "File Opening Failed",
                                        "Unsupported Image Mode",
                                        "Applying Effects Failed",
                                        "File Resizing Failed",
                                        "Jpeg Resizing Failed",
                                        "File Profile Conversion Failed",
                                        "Jpeg Profile Conversion Failed",
                                        "Watermarking Failed",
                                        "File Saving Failed",
                                        "Jpeg Saving Failed",
                                        "Canceled",
                                        "Error"};
constexpr const char* kSummary1 = "Total ";
constexpr const char* kSummary2 = " files. ";
constexpr const char* kSummary3 = " processed. ";
constexpr const char* kSummary4 = " successful.";
// The index is the run's status, 0 to 8, in step with the check in StatusText.
constexpr const char* kSummaryTexts[] = {"",
                                         "Could not open the watermark file.",
                                         "Could not find the source folder.",
                                         "Could not read from the source folder.",
                                         "Could not find the destination folder.",
                                         "Could not write to the destination folder.",
                                         "The preset includes effect(s) missing from the database.",
                                         "The batch process canceled.",
                                         "An error occurred."};
// The fields run from year to second, so names sort by time, and there is no slash or colon to
// trouble a file name. The leading space parts the date from the title.
constexpr const char* kFileDateFormat = " %02d%02d%02d-%02d%02d%02d";
constexpr const char* kDateTimeFormat = " %02d/%02d/%04d %02d:%02d:%02d";

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The text goes in as it is, so callers must encode anything that comes from a path or a reason.
// The spaces keep an otherwise empty cell visible.
std::string Cell(const std::string& text) { return "<td>&nbsp;" + text + "&nbsp;</td>"; }

} // namespace

std::string HtmlEncode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Only these five ASCII characters change, "<" becoming "&#60;". The bytes of multi-byte
        // UTF-8 characters pass through untouched, which suits the character set the page
        // declares.
        if (c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
            out += "&#" + std::to_string(static_cast<int>(c)) + ';';
        else
            out += c;
    }
    return out;
}

namespace {

constexpr int kBatchLogMaxNamesASecond = 1000;

// The page of a run started in the same second as another (two batches at
// once, or one right after the other) gets a number of its own: no run's
// log replaces another's. The name is reserved by creating the file.
std::string ReserveLogPath(const std::string& folder, const std::string& stem)
{
    std::string first;
    for (int n = 1; n <= kBatchLogMaxNamesASecond; ++n) {
        std::string path = folder;
        // The first try has no number; the second ends in " 2.html", the third in " 3.html".
        AppendPathComponent(path, stem + (n == 1 ? std::string() : " " + std::to_string(n)) + ".html");
        if (n == 1)
            first = path;
        errno = 0;
        // The "x" mode makes the open fail if the file exists, so the test and the creation are
        // one step and two processes cannot both win the same name.
        if (std::FILE* file = std::fopen(path.c_str(), "wx")) {
            std::fclose(file);
            return path;
        }
        // A folder that cannot take the file: saving the page reports it.
        if (errno != EEXIST)
            return first;
    }
    // After 1000 taken names the first one is returned, so in this case alone a save goes to a
    // name that another run already holds.
    ZarvelErrors::LogEntry("BatchLog> every log name of this second is taken in %s\n", folder.c_str());
    return first;
}

} // namespace

BatchLog::BatchLog(const BatchRunTotals& owner) : BatchLog(owner, LocalNow()) {}

// Taking the start time as an argument lets a caller fix the date text and the file name.
BatchLog::BatchLog(const BatchRunTotals& owner, const std::tm& start) : m_owner(owner)
{
    char date[96];
    // tm counts months from 0 and years from 1900: month 0 is printed as 01 and year 124 as 2024,
    // or as 24 in the file name.
    std::snprintf(date, sizeof date, kDateTimeFormat, start.tm_mon + 1, start.tm_mday, start.tm_year + 1900,
                  start.tm_hour, start.tm_min, start.tm_sec);
    m_dateText = date;
    char fileDate[96];
    std::snprintf(fileDate, sizeof fileDate, kFileDateFormat, start.tm_year % 100, start.tm_mon + 1, start.tm_mday,
                  start.tm_hour, start.tm_min, start.tm_sec);
    m_path = SpecialFolderPath(kZarvelLogsFolder);
    AppendPathComponent(m_path, kLogFolder);
    // The folder must exist before a name is reserved in it, as fopen creates no folders. A
    // failure here is not reported at once: the reservation falls back to its first name, and
    // SaveLog reports that the page could not be written.
    static_cast<void>(MakeFolders(m_path, 0755));
    m_path = ReserveLogPath(m_path, std::string(kLogTitle) + fileDate);
}

// The caller fills in the new record through the reference; Html writes the rows in the order of
// these calls.
BatchResult& BatchLog::NewResult() { return m_results.emplace_back(); }

// Any code outside the table, such as -1 or 13, reads as "Error".
const char* BatchLog::ResultText(int32_t result) { return kResultTexts[result >= 0 && result <= 12 ? result : 12]; }

const char* BatchLog::StatusText(int32_t status)
{
    return kSummaryTexts[status >= 0 && status <= 8 ? status : kOtherError];
}

std::string BatchLog::Html() const
{
    // Without settings the page is built from default ones, so the code below needs no null
    // checks.
    static const BatchSettings kNoSettings;
    const BatchSettings& s = GetBatchSettings() != nullptr ? *GetBatchSettings() : kNoSettings;
    // Each flag includes the one before it: a destination folder counts only for a folder source,
    // and the JPEG column only with a destination folder. Leftover settings for open files thus
    // add no columns.
    const bool fromFolder = s.sourceType == BatchSettings::kSourceFolder;
    const bool toFolder = fromFolder && s.destinationType == BatchSettings::kDestinationFolder;
    const bool jpegColumn = toFolder && s.jpegSaveAdditional;

    std::string page = std::string("<html><head><title>") + kLogTitle +
                       "</title>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/></head><body>\n";
    page += "<font face=\"Arial\">";
    page += std::string("<h3>") + kLogTitle + HtmlEncode(m_dateText) + "</h3>\n";
    // A run without a preset says what it applied instead of an empty name.
    const std::string stack = m_owner.UsesHandedInSettings() ? BatchSettings::kHandedInStackText
                              : s.stackType > 0              ? s.stackPresetName
                                                             : BatchSettings::kNoStackText;
    page += kStackTitle + HtmlEncode(stack) + kPeriod + "<br>\n";
    page += kSrcTitle;
    page += fromFolder ? HtmlEncode(s.sourceFolder) + (s.sourceIncludeSubfolders ? kSrcInclSubs : "") : kSrcOpenFiles;
    page += std::string(kPeriod) + "<br>\n";
    if (fromFolder) {
        page += kDstTitle;
        if (toFolder)
            page += HtmlEncode(s.destinationFolder) + (s.destinationMatchSubfolders ? kDstMatchSubs : "") +
                    (s.jpegSaveAdditional ? kJpgAdditional : "");
        else
            page += kDstSaveClose;
        page += std::string(kPeriod) + "<br>\n";
    }
    // A position outside the five names drops the whole watermark line instead of reading past the
    // table.
    if (s.watermarkEnabled && s.watermarkPosition >= 0 && s.watermarkPosition <= 4)
        page += kMarkTitle + HtmlEncode(s.watermarkFile) + kMarkAt + kMarkPositons[s.watermarkPosition] +
                (s.watermarkJpegOnly ? kMarkJpegOnly : "") + kPeriod + "<br>\n";
    page += "<br>\n";

    if (!m_results.empty()) {
        // Each later piece closes the cell before it and opens its own, and the last piece closes
        // the row. The conditions for the optional headings must match those for the row cells
        // below, or the columns would shift.
        page += std::string("<table border=1><tr><th>&nbsp;") + kTableResult + "&nbsp;</th><th>&nbsp;" + kTableSrc;
        if (toFolder)
            page += std::string("&nbsp;</th><th>&nbsp;") + kTableDst;
        if (jpegColumn)
            page += std::string("&nbsp;</th><th>&nbsp;") + kTableJpeg;
        page += "&nbsp;</th></tr>\n";
        // Paths are shown below the run's folders (an open document's name
        // in full); a path that is no more than its folder shows nothing.
        const auto below = [](const std::string& folder, const std::string& path) {
            // The extra character allows for a trailing slash: if "/in/" comes back whole for the
            // folder "/in", the cell stays empty, while a longer path that comes back whole is
            // shown in full.
            const std::string shown = BatchSettings::PathBelow(folder, path);
            return shown == path && path.size() <= folder.size() + 1 ? std::string() : HtmlEncode(shown);
        };
        for (const BatchResult& result : m_results) {
            const int32_t code = result.status >= 0 && result.status <= 12 ? result.status : 12;
            // A failure that knows its reason says it beside the result.
            const std::string shown =
                result.reason.empty() ? std::string(ResultText(code))
                                      : std::string(ResultText(code)) + ": " + HtmlEncode(result.reason);
            // For open files there is no source folder to cut away, so the source is encoded as it
            // stands.
            page += "<tr>" + Cell(shown) +
                    Cell(fromFolder ? below(s.sourceFolder, result.source) : HtmlEncode(result.source));
            if (toFolder)
                page += Cell(below(s.destinationFolder, result.destination));
            if (jpegColumn)
                page += Cell(below(s.destinationFolder, result.jpeg));
            page += "</tr>\n";
        }
        page += "</table><br>\n";
    }
    // Counts appear only for a finished run, as in "Total 5 files. 4 processed. 3 successful.";
    // any other status shows its text in bold, with the reason below if there is one.
    if (status == kFinished)
        page += kSummary1 + std::to_string(GetTotal()) + kSummary2 + std::to_string(GetCount()) + kSummary3 +
                std::to_string(GetSuccess()) + kSummary4 + "<br>\n";
    else
        page += std::string("<b>") + StatusText(status) + "</b><br>\n" +
                (reason.empty() ? std::string() : HtmlEncode(reason) + "<br>\n");
    page += "</font></body></html>\n";
    return page;
}

bool BatchLog::SaveLog() const
{
    const std::string page = Html();
    // The path was fixed by the constructor, so a second save goes to the same file.
    if (!SaveToFile(m_path, page.data(), page.size())) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return false;
    }
    return true;
}

// The launch result is dropped, so a page that cannot be opened does not affect the caller. Save
// first, or the reserved file is still empty.
void BatchLog::ShowLog() const { static_cast<void>(ZarvelUtils::launchFile(m_path.c_str())); }
