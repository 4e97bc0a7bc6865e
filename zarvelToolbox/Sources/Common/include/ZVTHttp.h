#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "ZarvelExport.h"
#include "ZarvelPosixHandles.h"

// A minimal HTTP/1.0 GET over a POSIX socket, for the update feed and the
// download of a new build. Addresses are "http://host[:port]/path" or
// "feed://…" (fetched alike); any other scheme, and a redirect to one, is
// refused. Every wait is bounded: a connect, the answer's header, and the
// whole exchange (body included) each have a limit, and the socket is only
// waited on with poll.
//
// Statuses: 0; kZarvelBadArgument (1005) for an address, redirect or answer
// that is refused (not 200, no or a bad Content-Length, a body larger than
// the limit); kZarvelMissingObject (1003) for no connection, or an answer
// that did not come whole in time. Nothing is logged: a feed that cannot be
// read is an ordinary outcome for its callers.
struct ZARVEL_EXPORT ZVTHttpLimits {
    int connectMs = 3000;
    int headerMs = 3000;
    int totalMs = 10000;              // from the start of the request to the last body byte
    size_t maxBody = 1024 * 1024;     // a larger Content-Length is refused outright
    int maxRedirects = 3;
};

// One answer, positioned at its body.
class ZARVEL_EXPORT ZVTHttpStream {
public:
    using Clock = std::chrono::steady_clock;

    // Asks for the address, following redirects, until a 200 answer with a
    // Content-Length within limits.maxBody.
    [[nodiscard]] int open(const std::string& address, const ZVTHttpLimits& limits);

    size_t contentLength() const { return m_contentLength; }
    size_t remaining() const { return m_contentLength - m_delivered; }
    // Up to size bytes of the body (never beyond its length): the count, 0
    // when the body is complete, or -1 when the peer closed early or the
    // exchange's time is up.
    long read(void* buffer, size_t size);
    // Ends a read waiting on another thread (it answers -1); the stream
    // stays owned by its reader.
    void abort();

private:
    [[nodiscard]] int request(const std::string& address, const ZVTHttpLimits& limits, std::string& redirect);

    ZarvelFileDescriptor m_socket;
    std::atomic<int> m_openSocket{-1};  // for abort() from another thread
    Clock::time_point m_deadline;
    std::string m_early;       // body bytes that came with the header
    size_t m_contentLength = 0;
    size_t m_delivered = 0;
    bool m_failed = false;
};

// The whole body of the address, read into a buffer that grows as bytes
// come (never sized by the answer's own claim) up to limits.maxBody.
[[nodiscard]] ZARVEL_EXPORT int DownloadURL(const std::string& address, const ZVTHttpLimits& limits,
                                            std::string& body);
