/*
 * Runs the HTTP client against a scripted server on the loopback address, so real sockets carry
 * each exchange. Most tests queue one or more replies, fetch once with short limits, then compare
 * the result code and the body. Two error codes are told apart throughout: a bad argument for an
 * address or answer that is refused, and a missing object for a connection that fails, breaks off
 * or goes silent.
 */
#include "ZVTHttp.h"

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "ZVTHttpAddress.h"
#include "ZarvelEventCodes.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// Short waits keep the tests quick; the defaults are 3 s, 3 s and 10 s.
ZVTHttpLimits QuickLimits()
{
    // The header wait is shorter than the total, and the cap of 4096 bytes is small enough for
    // tests to sit exactly on it and one byte over.
    ZVTHttpLimits limits;
    limits.connectMs = 1000;
    limits.headerMs = 400;
    limits.totalMs = 1500;
    limits.maxBody = 4096;
    return limits;
}

// The server lives only for this call. Tests that look at the received requests therefore build
// their own.
int Fetch(const std::vector<Reply>& replies, std::string& body, const std::string& path = "/feed")
{
    LoopbackHttpServer server(replies);
    return DownloadURL(server.url(path), QuickLimits(), body);
}

// Guards the defaults, which the other tests here replace with their short limits.
TEST(ZVTHttp, TheStandardWaits)
{
    const ZVTHttpLimits limits;
    EXPECT_EQ(limits.connectMs, 3000);
    EXPECT_EQ(limits.headerMs, 3000);
    EXPECT_EQ(limits.totalMs, 10000);
}

TEST(ZVTHttp, FetchesABodyAndSendsAPlainRequest)
{
    LoopbackHttpServer server({LoopbackHttpServer::Ok("hello feed")});
    std::string body;
    ASSERT_EQ(DownloadURL(server.url("/feed?product=M-ABC0300"), QuickLimits(), body), 0);
    EXPECT_EQ(body, "hello feed");
    ASSERT_EQ(server.requests().size(), 1u);
    // The whole request is compared, so an added header or a change of protocol version fails
    // here. The port belongs in the Host line because it is not 80.
    EXPECT_EQ(server.requests()[0], "GET /feed?product=M-ABC0300 HTTP/1.0\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.port()) + "\r\n\r\n");
}

// The first piece ends with one line break and the second begins with the next, so the blank line
// that ends the header is split between reads. The body shares the second piece and must not be
// lost with the header.
TEST(ZVTHttp, AHeaderInPiecesAndAnyLetterCase)
{
    std::string body;
    EXPECT_EQ(Fetch({Reply{{"HTTP/1.0 200 OK\r\ncontent-length: 4\r\n", "\r\nbody"}, 50}}, body), 0);
    EXPECT_EQ(body, "body");
}

// The lengths sit just past integer limits: 2147483648 is one more than a signed 32-bit number
// holds, and 18446744073709551616 one more than an unsigned 64-bit one. The last two cases differ
// in code because the connection ends before the promised bytes arrive.
TEST(ZVTHttp, AnswersThatAreRefused)
{
    struct Case {
        const char* name;
        Reply reply;
        int expected;
    } cases[] = {
        {"404", LoopbackHttpServer::Answer("404 Not Found", "Content-Length: 2\r\n", "no"), kZarvelBadArgument},
        {"500", LoopbackHttpServer::Answer("500 Oops", "Content-Length: 0\r\n", ""), kZarvelBadArgument},
        {"no length", LoopbackHttpServer::Answer("200 OK", "", "body"), kZarvelBadArgument},
        {"length -1", LoopbackHttpServer::Answer("200 OK", "Content-Length: -1\r\n", "body"), kZarvelBadArgument},
        {"length 2^31", LoopbackHttpServer::Answer("200 OK", "Content-Length: 2147483648\r\n", "body"),
         kZarvelBadArgument},
        {"length 2^64", LoopbackHttpServer::Answer("200 OK", "Content-Length: 18446744073709551616\r\n", "b"),
         kZarvelBadArgument},
        {"over the cap", LoopbackHttpServer::Ok(std::string(4097, 'x')), kZarvelBadArgument},
        {"not HTTP", Reply{{"SSH-2.0-x\r\n\r\n"}}, kZarvelBadArgument},
        {"header too long", Reply{{"HTTP/1.0 200 OK\r\nX: " + std::string(2000, 'a') + "\r\n\r\n"}},
         kZarvelBadArgument},
        {"truncated body", LoopbackHttpServer::Answer("200 OK", "Content-Length: 100\r\n", "short"),
         kZarvelMissingObject},
        {"closed at once", Reply{{}}, kZarvelMissingObject},
    };
    for (auto& c : cases) {
        // Starts with old content to prove that a failed fetch clears the body rather than leaving
        // it for the caller to mistake for an answer.
        std::string body = "stale";
        EXPECT_EQ(Fetch({c.reply}, body), c.expected) << c.name;
        EXPECT_EQ(body, "") << c.name;
    }
}

// The cap is inclusive: 4096 bytes pass here, while 4097 are refused above.
TEST(ZVTHttp, ABodyAtTheCapIsTaken)
{
    std::string body;
    EXPECT_EQ(Fetch({LoopbackHttpServer::Ok(std::string(4096, 'x'))}, body), 0);
    EXPECT_EQ(body.size(), 4096u);
}

// The announced length decides, even though three more bytes arrive on the connection.
TEST(ZVTHttp, BytesBeyondTheLengthAreNotTaken)
{
    std::string body;
    EXPECT_EQ(Fetch({LoopbackHttpServer::Answer("200 OK", "Content-Length: 3\r\n", "abcdef")}, body), 0);
    EXPECT_EQ(body, "abc");
}

// Each reply stops part way, the last after 3 of 10 promised bytes. Only the client's own limits
// can end the wait.
TEST(ZVTHttp, TheWaitsEndSilentServers)
{
    struct Case {
        const char* name;
        Reply reply;
    } cases[] = {
        {"no header", Reply{{}, 0, true}},
        {"half a header", Reply{{"HTTP/1.0 200 OK\r\n"}, 0, true}},
        {"half a body", Reply{{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"}, 0, true}},
    };
    for (auto& c : cases) {
        std::string body;
        EXPECT_EQ(Fetch({c.reply}, body), kZarvelMissingObject) << c.name;
    }
}

TEST(ZVTHttp, FollowsRedirectsOnlyToHttp)
{
    // A second server on its own port, so a request arriving there proves that the redirect was
    // followed to another address.
    LoopbackHttpServer target({LoopbackHttpServer::Ok("moved here")});
    const auto redirect = [](const std::string& location) {
        return LoopbackHttpServer::Answer("302 Found", "Location: " + location + "\r\nContent-Length: 0\r\n", "");
    };
    std::string body;
    EXPECT_EQ(Fetch({redirect(target.url("/new"))}, body), 0);
    EXPECT_EQ(body, "moved here");
    EXPECT_EQ(target.requests().at(0).substr(0, 13), "GET /new HTTP");

    // The empty string stands for a Location header without a value.
    const char* refused[] = {"https://127.0.0.1/x", "file:///etc/passwd", "ftp://127.0.0.1/x", ""};
    for (const char* location : refused)
        EXPECT_EQ(Fetch({redirect(location)}, body), kZarvelBadArgument) << location;

    // A loop ends after the allowed number of hops.
    LoopbackHttpServer loop({redirect("/again"), redirect("/again"), redirect("/again"), redirect("/again"),
                             redirect("/again")});
    // Four requests are the first one and three hops. The fifth reply stays unused, which shows
    // that the client stopped by itself and did not just run out of answers.
    EXPECT_EQ(DownloadURL(loop.url("/again"), QuickLimits(), body), kZarvelBadArgument);
    EXPECT_EQ(loop.requests().size(), 4u);

    // A path on the same server.
    LoopbackHttpServer relative({redirect("/other"), LoopbackHttpServer::Ok("same host")});
    EXPECT_EQ(DownloadURL(relative.url("/first"), QuickLimits(), body), 0);
    EXPECT_EQ(body, "same host");
}

TEST(ZVTHttp, OnlyHttpAddressesAreAsked)
{
    const char* refused[] = {
        "https://127.0.0.1/feed", "HTTP://127.0.0.1/feed", "ftp://127.0.0.1/", "127.0.0.1/feed",
        "http:///feed", "http://127.0.0.1:0/", "http://127.0.0.1:99999/", "http://bad host/",
        "http://127.0.0.1/a b", "http://127.0.0.1/a\r\nX: y", "http://user@127.0.0.1/",
    };
    for (const char* address : refused) {
        std::string body;
        EXPECT_EQ(DownloadURL(address, QuickLimits(), body), kZarvelBadArgument) << address;
    }
    // A feed address is read as plain HTTP: port 80 is filled in, and an address without a path
    // asks for "/".
    const auto feed = ZVTHttpAddress::Parse("feed://example.org/items");
    ASSERT_TRUE(feed.has_value());
    EXPECT_EQ(feed->host, "example.org");
    EXPECT_EQ(feed->port, "80");
    EXPECT_EQ(feed->path, "/items");
    EXPECT_EQ(ZVTHttpAddress::Parse("http://example.org")->path, "/");
    // An IPv6 host keeps its brackets in the Host line, which separates its colons from the one
    // before the port.
    EXPECT_EQ(ZVTHttpAddress::Parse("http://[::1]:8080/x")->hostHeader(), "[::1]:8080");
}

TEST(ZVTHttp, NoServerOnThePortIsNoConnection)
{
    // A server is opened just to learn a port number, then closed at the end of the block, so
    // nothing should be listening there when the fetch runs.
    int port = 0;
    {
        LoopbackHttpServer closed({});
        port = closed.port();
    }
    std::string body;
    EXPECT_EQ(DownloadURL("http://127.0.0.1:" + std::to_string(port) + "/", QuickLimits(), body),
              kZarvelMissingObject);
}

TEST(ZVTHttp, AStreamDeliversTheBodyInPieces)
{
    LoopbackHttpServer server({Reply{{"HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nab", "cdef"}, 30}});
    ZVTHttpStream stream;
    ASSERT_EQ(stream.open(server.url("/"), QuickLimits()), 0);
    EXPECT_EQ(stream.contentLength(), 6u);
    std::string body;
    // Smaller than the six-byte body, so one read cannot return it all and the loop has to join
    // the pieces.
    char chunk[4];
    long count = 0;
    while ((count = stream.read(chunk, sizeof chunk)) > 0)
        body.append(chunk, static_cast<size_t>(count));
    // The loop also stops on a negative count, so this check tells the end of the body from a
    // failure.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(body, "abcdef");
}

} // namespace
