#include "ZVTUpdateCheck.h"

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "ScopedTestHome.h"
#include "ZarvelPreferences.h"

namespace {

constexpr const char* kDomain = "com.zarvelsoftware.zarveltoolbox2";
// The preference key joins the product code and the minimum version padded to four digits: "ABC"
// and 300 give "ABC0300". The feed request carries the same text.
constexpr const char* kKey = "ABC0300";
// A fixed time in seconds, small enough for the int in which the preference is stored.
constexpr int64_t kNow = 800000000;

// Plays the user: it notes what it was asked to show and answers with the values a test has set.
class RecordingPresenter : public ZVTUpdatePresenter {
public:
    int showUpdate(const ZVTUpdateItem& item, bool& automaticChecks) override
    {
        offered.push_back(item);
        // The flag goes both ways. The incoming state is recorded first, then overwritten with the
        // user's choice, or left alone when boxAfter is empty.
        boxShown = automaticChecks;
        automaticChecks = boxAfter.value_or(automaticChecks);
        return response;
    }
    void showNoUpdate(const std::string& message, bool& automaticChecks) override
    {
        messages.push_back(message);
        boxShown = automaticChecks;
        automaticChecks = boxAfter.value_or(automaticChecks);
    }
    void download(const ZVTUpdateItem& item) override { downloaded.push_back(item.downloadLink); }

    int response = kSkip;
    std::optional<bool> boxAfter;
    // Stays empty until a dialog has been shown, which differs from a box shown as off.
    std::optional<bool> boxShown;
    std::vector<ZVTUpdateItem> offered;
    std::vector<std::string> messages;
    std::vector<std::string> downloaded;
};

class ZVTUpdateCheckTest : public ::testing::Test {
protected:
    // The defaults describe a check that can run: all inputs present, a feed with nothing newer
    // and nothing written to the preferences. Each test changes only what it is about.
    ZVTUpdateCheckTest()
    {
        inputs.minimumVersion = 300;
        inputs.productCode = "ABC";
        inputs.bundleVersion = "3.0.1";
        inputs.feedAddress = "http://feed.invalid/items";
        inputs.couldNotConnectMessage = "could not connect";
        inputs.noUpdateMessage = "up to date";
        inputs.cannotCheckMessage = "cannot check";
        environment.preferenceDomain = kDomain;
        environment.now = [] { return kNow; };
        environment.query = [this](const std::string& feed, const std::string& code, int minimum,
                                   const ZVTVersion& current, ZVTUpdateItem& item) {
            // The arguments are joined into one line, so a single comparison covers address, code,
            // minimum and version.
            queries.push_back(feed + " " + code + " " + std::to_string(minimum) + " " +
                              std::to_string(current.major) + "." + std::to_string(current.minor) + "." +
                              std::to_string(current.patch));
            item = feedItem;
            return feedAnswer;
        };
    }

    // Synchronized at once because the value is meant for other preference objects: the check's
    // own and the one in lastCheck().
    void storeLastCheck(int value)
    {
        ZarvelPreferences prefs(kDomain);
        ASSERT_EQ(prefs.putInt(kKey, value), 0);
        ASSERT_EQ(prefs.synchronize(), 0);
    }
    int lastCheck() const
    {
        ZarvelPreferences prefs(kDomain);
        // A starting value no test stores, so a read that reports success without writing is
        // noticed. EXPECT is used because ASSERT cannot return from a function with a result.
        int value = 12345;
        EXPECT_EQ(prefs.getInt(kKey, value), 0);
        return value;
    }
    ZVTUpdateOutcome run(bool userInitiated) { return RunUpdateCheck(inputs, userInitiated, presenter, environment); }

    ScopedTestHome home;
    ZVTUpdateInputs inputs;
    ZVTUpdateEnvironment environment;
    RecordingPresenter presenter;
    std::vector<std::string> queries;
    ZVTFeedAnswer feedAnswer = ZVTFeedAnswer::kNoNewer;
    ZVTUpdateItem feedItem{{3, 1, 0}, "newer", "http://info/", "http://download/x", ""};
};

// With no stored time the check is due immediately. Since nobody asked for it, finding nothing
// newer shows no message.
TEST_F(ZVTUpdateCheckTest, AFirstScheduledCheckAsksAtOnceAndStoresTheTime)
{
    EXPECT_EQ(run(false), ZVTUpdateOutcome::kUpToDate);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0], "http://feed.invalid/items ABC 300 3.0.1");
    EXPECT_EQ(lastCheck(), kNow);
    EXPECT_TRUE(presenter.messages.empty());
}

// The interval's end is inclusive: with "60", 59 seconds are too early and 60 are enough. An empty
// text, "0" and "-5" all behave as the standard 604800 seconds.
TEST_F(ZVTUpdateCheckTest, ScheduledChecksRunAtMostOncePerInterval)
{
    struct Case {
        const char* interval;
        int64_t sinceLast;
        bool asks;
    } cases[] = {
        {"", 604799, false}, {"", 604800, true}, {"0", 604799, false}, {"-5", 604800, true},
        {"60", 59, false},   {"60", 60, true},
    };
    for (const auto& c : cases) {
        storeLastCheck(static_cast<int>(kNow - c.sinceLast));
        queries.clear();
        inputs.intervalText = c.interval;
        EXPECT_EQ(run(false), c.asks ? ZVTUpdateOutcome::kUpToDate : ZVTUpdateOutcome::kNotDue)
            << c.interval << " " << c.sinceLast;
        EXPECT_EQ(queries.size(), c.asks ? 1u : 0u) << c.interval << " " << c.sinceLast;
        // A check that was not due leaves the old time in place; otherwise frequent calls would
        // keep pushing the next one back.
        EXPECT_EQ(lastCheck(), c.asks ? kNow : kNow - c.sinceLast);
    }
}

// Ten seconds after the last check a scheduled call would not be due, but the user's request
// ignores the interval. It also reports each result and restarts the interval.
TEST_F(ZVTUpdateCheckTest, AUserCheckAlwaysRunsAndReports)
{
    storeLastCheck(static_cast<int>(kNow - 10));
    EXPECT_EQ(run(true), ZVTUpdateOutcome::kUpToDate);
    EXPECT_EQ(queries.size(), 1u);
    EXPECT_EQ(presenter.messages, std::vector<std::string>{"up to date"});
    EXPECT_EQ(lastCheck(), kNow);

    feedAnswer = ZVTFeedAnswer::kNotRead;
    EXPECT_EQ(run(true), ZVTUpdateOutcome::kCouldNotCheck);
    EXPECT_EQ(presenter.messages.back(), "could not connect");
}

// The time is stored even though the feed could not be read, so a failing server is asked again
// only after a full interval.
TEST_F(ZVTUpdateCheckTest, AnUnreadableFeedIsSilentWhenScheduled)
{
    feedAnswer = ZVTFeedAnswer::kNotRead;
    EXPECT_EQ(run(false), ZVTUpdateOutcome::kCouldNotCheck);
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(lastCheck(), kNow);
}

// The first run keeps the presenter's default answer, Skip, and must download nothing. The second
// is user-initiated because the first has just stored its time, so a scheduled run would not be
// due.
TEST_F(ZVTUpdateCheckTest, ANewerBuildIsOfferedAndDownloadedOnRequest)
{
    feedAnswer = ZVTFeedAnswer::kNewer;
    EXPECT_EQ(run(false), ZVTUpdateOutcome::kUpdateOffered);
    ASSERT_EQ(presenter.offered.size(), 1u);
    EXPECT_EQ(presenter.offered[0].description, "newer");
    EXPECT_TRUE(presenter.downloaded.empty());

    presenter.response = ZVTUpdatePresenter::kDownload;
    EXPECT_EQ(run(true), ZVTUpdateOutcome::kUpdateTaken);
    EXPECT_EQ(presenter.downloaded, std::vector<std::string>{"http://download/x"});
    EXPECT_TRUE(presenter.messages.empty());
}

// Follows the box through three stages, with the stored number doubling as the switch: either a
// time or the marker for no automatic checks.
TEST_F(ZVTUpdateCheckTest, ClearingTheBoxStopsScheduledChecks)
{
    feedAnswer = ZVTFeedAnswer::kNewer;
    presenter.boxAfter = false;
    run(false);
    EXPECT_EQ(lastCheck(), kNoAutomaticChecks);

    // Off: a scheduled call does nothing; a user call asks, shows the box
    // off, and leaving it off keeps -1.
    queries.clear();
    // Empty again, so the presenter returns the box as it was shown.
    presenter.boxAfter.reset();
    EXPECT_EQ(run(false), ZVTUpdateOutcome::kNotDue);
    EXPECT_TRUE(queries.empty());
    EXPECT_EQ(run(true), ZVTUpdateOutcome::kUpdateOffered);
    EXPECT_EQ(queries.size(), 1u);
    EXPECT_EQ(presenter.boxShown, false);
    EXPECT_EQ(lastCheck(), kNoAutomaticChecks);

    // Ticking it again keeps the time of that check.
    presenter.boxAfter = true;
    // Has to be a user's check, since scheduled ones are still off at this point.
    run(true);
    EXPECT_EQ(lastCheck(), kNow);
}

TEST_F(ZVTUpdateCheckTest, MissingInputsEndTheCheck)
{
    const auto missing = [](ZVTUpdateInputs& in) {
        // Each function spoils one input through a reference to the fixture's own inputs. Besides
        // absent values there are two unusable ones: the version "0.0" and the minimum 12345, five
        // digits where the key has room for four.
        return std::vector<std::function<void()>>{
            [&in] { in.minimumVersion.reset(); },
            [&in] { in.productCode.clear(); },
            [&in] { in.bundleVersion.reset(); },
            [&in] { in.bundleVersion = "0.0"; },
            [&in] { in.minimumVersion = 12345; },
        };
    };
    for (auto& spoil : missing(inputs)) {
        // Restored at the end of each round, so that only one input is wrong at a time.
        const ZVTUpdateInputs kept = inputs;
        spoil();
        presenter.messages.clear();
        EXPECT_EQ(run(false), ZVTUpdateOutcome::kNotDue);
        EXPECT_TRUE(presenter.messages.empty());
        // Never "up to date" when nothing was asked.
        EXPECT_EQ(run(true), ZVTUpdateOutcome::kCouldNotCheck);
        EXPECT_EQ(presenter.messages, std::vector<std::string>{"cannot check"});
        inputs = kept;
    }
    // Checked after the loop and so covers all rounds: neither the scheduled nor the user's run
    // reached the feed.
    EXPECT_TRUE(queries.empty());
}

// An address stored in the preferences replaces the one from the bundles. The 25 characters
// compared are exactly that address, without the rest of the recorded query.
TEST_F(ZVTUpdateCheckTest, TheDomainCanNameAnotherFeed)
{
    ZarvelPreferences prefs(kDomain);
    ASSERT_EQ(prefs.putString(kAutoUpdateURLKey, "http://other.invalid/feed"), 0);
    ASSERT_EQ(prefs.synchronize(), 0);
    run(true);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].substr(0, 25), "http://other.invalid/feed");
}

// The whole way, against a feed served on the loopback address.
TEST_F(ZVTUpdateCheckTest, AgainstALoopbackFeed)
{
    // The item's version follows the product key in the guid, here 3.10.0. Against it 3.9 is
    // older, since 10 is compared as a number and not as digits after a point, and 3.10 is the
    // same version.
    const std::string newer = "<rss><channel><item><guid>M-ABC0300-3.10.0</guid>"
                              "<enclosure url=\"http://127.0.0.1/K.tgz\"/></item></channel></rss>";
    ZVTHttpLimits limits;
    limits.connectMs = 1000;
    limits.headerMs = 400;
    limits.totalMs = 1500;
    // Swaps the recording stub for the network query. The body cap keeps its default, which the
    // case with 2 MiB of added spaces must exceed.
    environment.query = NetworkFeedQuery(limits);
    struct Case {
        const char* name;
        LoopbackHttpServer::Reply reply;
        const char* bundleVersion;
        ZVTUpdateOutcome expected;
    } cases[] = {
        {"newer", LoopbackHttpServer::Ok(newer), "3.9", ZVTUpdateOutcome::kUpdateOffered},
        {"same", LoopbackHttpServer::Ok(newer), "3.10", ZVTUpdateOutcome::kUpToDate},
        {"older", LoopbackHttpServer::Ok(newer), "4.0", ZVTUpdateOutcome::kUpToDate},
        {"404", LoopbackHttpServer::Answer("404 Not Found", "Content-Length: 0\r\n", ""), "3.0",
         ZVTUpdateOutcome::kCouldNotCheck},
        {"truncated", LoopbackHttpServer::Answer("200 OK", "Content-Length: 500\r\n", newer.substr(0, 60)), "3.0",
         ZVTUpdateOutcome::kCouldNotCheck},
        {"length 2^31", LoopbackHttpServer::Answer("200 OK", "Content-Length: 2147483648\r\n", newer), "3.0",
         ZVTUpdateOutcome::kCouldNotCheck},
        {"length -1", LoopbackHttpServer::Answer("200 OK", "Content-Length: -1\r\n", newer), "3.0",
         ZVTUpdateOutcome::kCouldNotCheck},
        {"larger than the cap", LoopbackHttpServer::Ok(newer + std::string(2 * 1024 * 1024, ' ')), "3.0",
         ZVTUpdateOutcome::kCouldNotCheck},
        {"never answers", LoopbackHttpServer::Reply{{}, 0, true}, "3.0", ZVTUpdateOutcome::kCouldNotCheck},
        {"not a feed", LoopbackHttpServer::Ok("<html>hello</html>"), "3.0", ZVTUpdateOutcome::kCouldNotCheck},
    };
    // Each case has a fresh server and so its own address, which is why the feed address is set
    // inside the loop. All runs are user-initiated, so the time stored by one does not hold back
    // the next.
    for (auto& c : cases) {
        LoopbackHttpServer server({c.reply});
        inputs.feedAddress = server.url("/feed");
        inputs.bundleVersion = c.bundleVersion;
        EXPECT_EQ(run(true), c.expected) << c.name;
        // One request for each case, so a failed answer is not followed by a second try. The
        // product parameter was added by the query, as the address given ends in "/feed".
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        EXPECT_EQ(server.requests()[0].substr(0, 35), "GET /feed?product=M-ABC0300 HTTP/1.") << c.name;
    }
}

} // namespace
