// The batch log's HTML page: a golden page with a fixed start time, every
// text encoded, the page valid to an HTML checker, and the cases of a run.

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "BatchLog.h"
#include "BatchSettings.h"
#include "ScopedTestHome.h"
#include "ZarvelFileUtils.h"

namespace {

// Holds the HTML page of a batch log to exact text while no batch runs. The fake run supplies the
// counts and settings that a log reads through its BatchRunTotals reference, and a test fills in
// the status, the reason and the result rows by hand. The page is then taken from Html(), or
// written with SaveLog() and read back or passed to xmllint. A fixed start time makes the file
// name and the heading predictable, and the fixture's own home keeps the pages of one test from
// those of another.
struct FakeRun : BatchRunTotals {
    BatchSettings settings{"MyFile.jpg"};
    int32_t total = 0, started = 0, success = 0;
    int32_t FileCount() const override { return total; }
    int32_t StartedCount() const override { return started; }
    int32_t SuccessCount() const override { return success; }
    const BatchSettings* Settings() const override { return &settings; }
    bool UsesHandedInSettings() const override { return handedIn; }
    bool handedIn = false;
};

// The last second of 2009.
std::tm YearsLastSecond()
{
    // tm counts years from 1900 and months from 0, so 109 and 11 mean December 2009. Every field
    // sits at its upper end, which would show a month printed without adding one or a field that
    // is not two digits wide.
    std::tm start{};
    start.tm_year = 109;
    start.tm_mon = 11;
    start.tm_mday = 31;
    start.tm_hour = 23;
    start.tm_min = 59;
    start.tm_sec = 59;
    return start;
}

// What xmllint --html says about the page; empty when it is valid.
std::string HtmlProblems(const std::string& path)
{
    // The checker's messages come on standard error, so 2>&1 brings them into the pipe. The quotes
    // around the path are needed because the log folder and the file name contain spaces; a path
    // with a single quote in it would break the command.
    std::string report;
    if (std::FILE* pipe = popen(("xmllint --html --noout '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            report.append(buffer, n);
        // A checker that fails without a word must not pass for a valid page, so the exit status
        // stands in for the missing text.
        if (pclose(pipe) != 0 && report.empty())
            report = "xmllint failed";
    }
    return report;
}

class BatchLogPage : public ::testing::Test {
protected:
    ScopedTestHome home;
    FakeRun run;
};

TEST_F(BatchLogPage, AFolderRunWritesTheGoldenPage)
{
    // The settings are chosen for what the page has to encode or add: markup characters in the
    // preset name, quotes in the watermark path, and the wording for subfolders, matched structure
    // and the additional JPEG.
    BatchSettings& s = run.settings;
    s.stackType = 1;
    s.stackPresetName = "Warm & <Soft>";
    s.sourceFolder = "/photos/in";
    s.sourceIncludeSubfolders = true;
    s.destinationFolder = "/photos/out";
    s.destinationMatchSubfolders = true;
    s.jpegSaveAdditional = true;
    s.watermarkEnabled = true;
    s.watermarkPosition = 2;
    s.watermarkFile = "/marks/\"logo\".png";
    run.total = 3;
    run.started = 3;
    run.success = 2;
    BatchLog log(run, YearsLastSecond());
    log.status = BatchLog::kFinished;
    BatchResult& ok = log.NewResult();
    ok.status = 0;
    ok.source = "/photos/in/x/a&b.tif";
    ok.destination = "/photos/out/x/a&b_0001.tif";
    ok.jpeg = "/photos/out/JPEG/x/a&b_0001.jpg";
    BatchResult& failed = log.NewResult();
    // Status 9 prints as a failed save. Its destination and JPEG stay empty, yet the row keeps all
    // four cells.
    failed.status = 9;
    failed.source = "/photos/in/it's.jpg";
    BatchResult& odd = log.NewResult();
    odd.status = 40;  // read as 12
    // Names are shown below the source folder, so /photos/in/x/a&b.tif becomes x/a&b.tif, and a
    // source that is the folder itself leaves an empty cell.
    odd.source = "/photos/in";

    EXPECT_EQ(log.Path(), home.state() + "/Kalvane Logs/Kalvane Batch Log 091231-235959.html");
    // The date text begins with a space because it follows the words of the heading directly.
    EXPECT_EQ(log.DateText(), " 12/31/2009 23:59:59");
    const std::string golden =
        "<html><head><title>Kalvane Batch Log</title>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/></head><body>\n"
        "<font face=\"Arial\"><h3>Kalvane Batch Log 12/31/2009 23:59:59</h3>\n"
        "Preset = Warm &#38; &#60;Soft&#62;.<br>\n"
        "Source = /photos/in, including subfolders.<br>\n"
        "Destination = /photos/out, matching source file structure with additional JPEG.<br>\n"
        "Watermark File = /marks/&#34;logo&#34;.png at center.<br>\n"
        "<br>\n"
        "<table border=1><tr><th>&nbsp;Result&nbsp;</th><th>&nbsp;Source File&nbsp;</th><th>&nbsp;Destination "
        "File&nbsp;</th><th>&nbsp;Additional JPEG&nbsp;</th></tr>\n"
        "<tr><td>&nbsp;OK&nbsp;</td><td>&nbsp;x/a&#38;b.tif&nbsp;</td><td>&nbsp;x/a&#38;b_0001.tif&nbsp;</td><td>"
        "&nbsp;JPEG/x/a&#38;b_0001.jpg&nbsp;</td></tr>\n"
        "<tr><td>&nbsp;File Saving Failed&nbsp;</td><td>&nbsp;it&#39;s.jpg&nbsp;</td><td>&nbsp;&nbsp;</td><td>"
        "&nbsp;&nbsp;</td></tr>\n"
        "<tr><td>&nbsp;Error&nbsp;</td><td>&nbsp;&nbsp;</td><td>&nbsp;&nbsp;</td><td>&nbsp;&nbsp;</td></tr>\n"
        "</table><br>\n"
        "Total 3 files. 3 processed. 2 successful.<br>\n"
        "</font></body></html>\n";
    // The whole page is compared, so a change to any tag, space or line break has to be made in
    // the golden text too.
    EXPECT_EQ(log.Html(), golden);
    ASSERT_TRUE(log.SaveLog());
    EXPECT_EQ(ReadFileText(log.Path()), golden);
    EXPECT_EQ(HtmlProblems(log.Path()), "");
}

TEST_F(BatchLogPage, TheCasesOfARun)
{
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so a case reaches the run
        // and the log through its two parameters.
        void (*prepare)(FakeRun&, BatchLog&);
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"a missing source folder",
         [](FakeRun& r, BatchLog& log) {
             // No result is added, which is why the page must have no table. The destination line
             // still appears, with an empty folder.
             r.settings.sourceFolder = "/nowhere";
             log.status = BatchLog::kSourceMissing;
         },
         {"<b>Could not find the source folder.</b><br>\n", "Destination = .<br>"},
         {"<table"}},
        {"open documents",
         [](FakeRun& r, BatchLog& log) {
             // A run over open documents writes no files of its own, so the destination line and
             // both destination columns go. The row ends right after the source name.
             r.settings.sourceType = BatchSettings::kSourceOpenDocuments;
             log.status = BatchLog::kFinished;
             log.NewResult().source = "Untitled-1";
         },
         {"Source = Open Files.<br>", "<td>&nbsp;Untitled-1&nbsp;</td></tr>"},
         {"Destination", "Destination File", "Additional JPEG"}},
        {"save and close",
         [](FakeRun& r, BatchLog& log) {
             r.settings.sourceFolder = "/in";
             // Save and close keeps its destination line but loses the column, since the file goes
             // back where it came from.
             r.settings.destinationType = BatchSettings::kDestinationSaveAndClose;
             log.status = BatchLog::kFinished;
             log.NewResult().source = "/in/a.tif";
         },
         {"Destination = Save and Close.<br>", "<td>&nbsp;a.tif&nbsp;</td></tr>"},
         {"Destination File"}},
        {"a cancelled run",
         [](FakeRun& r, BatchLog& log) {
             r.settings.sourceFolder = "/in";
             r.settings.destinationFolder = "/out";
             // The table of what was done stays, and the cancel message takes the place of the
             // totals line.
             log.status = BatchLog::kCancelled;
             log.NewResult().status = 11;
         },
         {"</table><br>\n<b>The batch process canceled.</b><br>\n", "&nbsp;Canceled&nbsp;"},
         {"Total "}},
        {"a watermark on JPEG files only",
         [](FakeRun& r, BatchLog& log) {
             r.settings.sourceType = BatchSettings::kSourceOpenDocuments;
             r.settings.watermarkEnabled = true;
             r.settings.watermarkJpegOnly = true;
             r.settings.watermarkPosition = 4;
             r.settings.watermarkFile = "/m.png";
             log.status = BatchLog::kFinished;
         },
         {"Watermark File = /m.png at bottom/right on additonal JPEG files only.<br>"},
         {}},
        {"no stack",
         [](FakeRun&, BatchLog& log) { log.status = BatchLog::kFinished; },
         {"Preset = None.<br>"},
         {"Preset = .<br>"}},
        {"the full-control settings handed in",
         [](FakeRun& r, BatchLog& log) {
             // Handed-in settings win over a preset name still present in them; the old name must
             // not reach the page.
             r.handedIn = true;
             r.settings.stackPresetName = "stale";
             log.status = BatchLog::kFinished;
         },
         {"Preset = Current Settings.<br>"},
         {"stale"}},
        {"a refused preset, named",
         [](FakeRun& r, BatchLog& log) {
             r.settings.stackType = 1;
             r.settings.stackPresetName = "../x";
             log.status = BatchLog::kStackFailed;
             // The reason follows the bold message on a line of its own and is encoded like the
             // other texts.
             log.reason = "The preset name \"../x\" leaves the presets folder.";
         },
         {"Preset = ../x.<br>",
          "<b>The preset includes effect(s) missing from the database.</b><br>\nThe preset name &#34;../x&#34; leaves "
          "the presets folder.<br>\n"},
         {"<table"}},
        {"a watermark position out of range",
         [](FakeRun& r, BatchLog& log) {
             r.settings.watermarkEnabled = true;
             // Position 7 has no wording, so the watermark line is left out altogether, and the
             // unknown status 42 falls back to the general error.
             r.settings.watermarkPosition = 7;
             log.status = 42;
         },
         {"<b>An error occurred.</b>"},
         {"Watermark"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRun fresh;
        // The log is built before the case fills in the run, so the page must be made from the
        // settings as they are when Html() is called. A new run for each case keeps one case's
        // settings out of the next.
        BatchLog log(fresh, YearsLastSecond());
        c.prepare(fresh, log);
        const std::string page = log.Html();
        for (const std::string& text : c.present)
            EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
        for (const std::string& text : c.absent)
            EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
        ASSERT_TRUE(log.SaveLog());
        EXPECT_EQ(HtmlProblems(log.Path()), "");
    }
}

TEST_F(BatchLogPage, ALogThatCannotBeWrittenIsReportedOnlyToTheEventLog)
{
    BatchLog log(run, YearsLastSecond());
    // A plain file in the folder's place stops the write for a privileged user too, which
    // permission bits would not. It is put there after the log is built, so it is SaveLog that has
    // to report the failure.
    RemoveTree(home.state() + "/Kalvane Logs");
    WriteFileText(home.state() + "/Kalvane Logs", "a file where the folder should be");
    EXPECT_FALSE(log.SaveLog());
}

TEST_F(BatchLogPage, RunsStartedInTheSameSecondKeepTheirOwnPages)
{
    run.total = 1;
    FakeRun other;
    other.total = 2;
    BatchLog first(run, YearsLastSecond());
    // The second log has to get its own name before either page is saved. Saving in reverse order
    // then shows that the names do not depend on who writes first, and the totals 1 and 2 tell the
    // pages apart.
    BatchLog second(other, YearsLastSecond());
    EXPECT_EQ(first.Path(), home.state() + "/Kalvane Logs/Kalvane Batch Log 091231-235959.html");
    EXPECT_EQ(second.Path(), home.state() + "/Kalvane Logs/Kalvane Batch Log 091231-235959 2.html");
    first.status = second.status = BatchLog::kFinished;
    ASSERT_TRUE(second.SaveLog());
    ASSERT_TRUE(first.SaveLog());
    EXPECT_NE(ReadFileText(first.Path()).find("Total 1 files."), std::string::npos);
    EXPECT_NE(ReadFileText(second.Path()).find("Total 2 files."), std::string::npos);
}

TEST(HtmlEncode, TheFiveCharactersAndNothingElse)
{
    EXPECT_EQ(HtmlEncode("plain é text/"), "plain é text/");
    EXPECT_EQ(HtmlEncode("\"&'<>"), "&#34;&#38;&#39;&#60;&#62;");
    // Each ampersand becomes the five characters &#38;, so 5000 of them give 25000.
    EXPECT_EQ(HtmlEncode(std::string(5000, '&')).size(), 25000u) << "no fixed buffer";
}

} // namespace
