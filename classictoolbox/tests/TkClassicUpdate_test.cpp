/*
 * Checks how update inputs are read from resources, how a file name is taken from a link, and how
 * a download is written to disk. The download tests run against a loopback server in a temporary
 * home with short time limits. They look at the returned status, at the counters in
 * TkDownloadState and at what is left in the folder. The rule they hold to is that a file appears
 * under the chosen name only after a complete transfer.
 */
#include "TkClassicUpdate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "ClassicResources.h"
#include "LoopbackHttpServer.h"
#include "ZarvelEventCodes.h"

namespace {

TEST(TkClassicUpdate, InputsComeFromTheCurrentResourceFile)
{
    ClassicResources resources;
    resources.writeUpdateResources("http://feed/items");
    const ZVTUpdateInputs inputs = TkUpdateInputsFromResources();
    EXPECT_EQ(inputs.minimumVersion, 300);
    EXPECT_EQ(inputs.productCode, "ABC");
    EXPECT_EQ(inputs.bundleVersion, "3.0.9");
    EXPECT_EQ(inputs.feedAddress, "http://feed/items");
    // The interval is checked through its parser, which must arrive at the default for this text.
    EXPECT_EQ(ZVTUpdateInterval(inputs.intervalText), kDefaultUpdateInterval);
    EXPECT_EQ(inputs.noUpdateMessage, "up to date");
    EXPECT_EQ(inputs.couldNotConnectMessage, "unreachable");
}

// An absent minimum version or bundle version is nullopt, but an absent product code is an empty
// string, so callers have to test the two differently.
TEST(TkClassicUpdate, MissingResourcesLeaveInputsMissing)
{
    ClassicResources resources;
    const ZVTUpdateInputs inputs = TkUpdateInputsFromResources();
    EXPECT_EQ(inputs.minimumVersion, std::nullopt);
    EXPECT_EQ(inputs.bundleVersion, std::nullopt);
    EXPECT_EQ(inputs.productCode, "");
}

// The name is the link's last path part. An empty part, "..", a name with a leading dot and one of
// 256 characters are all refused; common Linux file systems stop at 255 bytes.
TEST(TkClassicUpdate, FileNamesFromLinks)
{
    EXPECT_EQ(TkDownloadFileName("http://d/builds/Kalvane-3.1.tgz"), "Kalvane-3.1.tgz");
    EXPECT_EQ(TkDownloadFileName("http://d/builds/"), std::nullopt);
    EXPECT_EQ(TkDownloadFileName("http://d/.."), std::nullopt);
    EXPECT_EQ(TkDownloadFileName("http://d/.profile"), std::nullopt);
    EXPECT_EQ(TkDownloadFileName("http://d/" + std::string(256, 'a')), std::nullopt);
}

class TkDownload : public ::testing::Test {
protected:
    // Short limits let the stalled cases end quickly; maxBody is 1 << 20, or 1,048,576 bytes.
    ZVTHttpLimits limits()
    {
        ZVTHttpLimits quick;
        quick.connectMs = 1000;
        quick.headerMs = 400;
        quick.totalMs = 1500;
        quick.maxBody = 1 << 20;
        return quick;
    }
    // Must stay declared before path, whose initialiser calls home.path().
    ScopedTestHome home;
    std::string path = home.path() + "/Kalvane.tgz";
};

TEST_F(TkDownload, WritesTheWholeBodyOverAnOldFile)
{
    WriteFileText(path, std::string(5000, 'o'));
    const std::string build(70000, 'b');
    LoopbackHttpServer server({LoopbackHttpServer::Ok(build)});
    TkDownloadState state;
    ASSERT_EQ(TkDownloadToFile(server.url("/Kalvane.tgz"), path, limits(), state), 0);
    EXPECT_EQ(ReadFileText(path), build);
    // Both counters end at 70,000: what arrived and what the header announced.
    EXPECT_EQ(state.received, build.size());
    EXPECT_EQ(state.total, build.size());
}

TEST_F(TkDownload, AnEmptyBodyGivesAnEmptyFile)
{
    LoopbackHttpServer server({LoopbackHttpServer::Ok("")});
    TkDownloadState state;
    ASSERT_EQ(TkDownloadToFile(server.url("/K"), path, limits(), state), 0);
    EXPECT_EQ(ReadFileText(path), "");
}

// In each case the name stays free and the folder empty, so no partial file under another name is
// left either.
TEST_F(TkDownload, AFailedOrRefusedDownloadLeavesNoFileBehind)
{
    struct Case {
        const char* name;
        LoopbackHttpServer::Reply reply;
        // "Cut short" delivers 5 of 100 bytes and "stalls" 2 of 9. "Over the cap" sends one byte
        // but announces 2,147,483,648, and its different status shows that the announced length is
        // what gets refused.
        int expected;
    } cases[] = {
        {"cut short", LoopbackHttpServer::Answer("200 OK", "Content-Length: 100\r\n", "short"), kZarvelMissingObject},
        {"stalls", LoopbackHttpServer::Reply{{"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nab"}, 0, true},
         kZarvelMissingObject},
        {"over the cap", LoopbackHttpServer::Answer("200 OK", "Content-Length: 2147483648\r\n", "x"),
         kZarvelBadArgument},
        {"404", LoopbackHttpServer::Answer("404 Not Found", "Content-Length: 0\r\n", ""), kZarvelBadArgument},
    };
    for (auto& c : cases) {
        LoopbackHttpServer server({c.reply});
        TkDownloadState state;
        EXPECT_EQ(TkDownloadToFile(server.url("/K"), path, limits(), state), c.expected) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 0) << c.name;
    }
    // An old file of that name stays as it was.
    WriteFileText(path, "old build");
    LoopbackHttpServer server({LoopbackHttpServer::Answer("200 OK", "Content-Length: 100\r\n", "short")});
    TkDownloadState state;
    // The old content survives a failed replacement, so the target cannot have been truncated when
    // the transfer began.
    EXPECT_EQ(TkDownloadToFile(server.url("/K"), path, limits(), state), kZarvelMissingObject);
    EXPECT_EQ(ReadFileText(path), "old build");
}

TEST_F(TkDownload, CancelEndsAWaitingDownloadAtOnce)
{
    LoopbackHttpServer server({LoopbackHttpServer::Reply{{"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nab"}, 0, true}});
    ZVTHttpLimits patient = limits();
    // A minute's total limit keeps the time-out from ending the transfer before the cancel does.
    patient.totalMs = 60000;
    TkDownloadState state;
    int status = 0;
    std::thread worker([&] { status = TkDownloadToFile(server.url("/K"), path, patient, state); });
    // Waits for the two bytes "ab", so the cancel meets a transfer already under way.
    while (state.received < 2)
        std::this_thread::yield();
    state.cancel();
    // The join must come before status is read, since the worker writes it.
    worker.join();
    EXPECT_EQ(status, kZarvelCancelled);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
