/*
 * Fetches a body by running one GET per redirect hop on a non-blocking socket, with poll doing the
 * waiting. open() fixes one deadline for all hops and loops over request(), which connects, sends,
 * reads the header and either names a redirect or leaves the stream at the body. read() then hands
 * out the bytes that came along with the header before it turns to the socket, and counts them in
 * m_delivered, from which remaining() is derived. DownloadURL drives open() and read() until
 * nothing remains. abort() reaches a waiting reader through the atomic copy of the descriptor.
 */
#include "ZVTHttp.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "ZVTHttpAddress.h"
#include "ZarvelEventCodes.h"

namespace {

using Clock = ZVTHttpStream::Clock;

constexpr size_t kMaxHeaderBytes = 1024;
constexpr size_t kMaxRequestBytes = 1024;
constexpr size_t kReadChunk = 16384;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline must give 0, not a negative number, since poll takes a negative timeout as
    // waiting forever. The cap keeps a distant deadline within int.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until the socket is ready for events or the deadline passes.
bool WaitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{socket, events, 0};
        const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
        // A hang-up or error counts as ready, so that the caller's next socket call reports what
        // happened.
        if (ready > 0)
            return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        // An interrupted poll goes round again with the time left worked out anew, so signals do
        // not extend the wait.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A connected non-blocking socket to one of the host's addresses, or -1.
int Connect(const ZVTHttpAddress& address, Clock::time_point deadline)
{
    std::string host = address.host;
    // The brackets of an IPv6 literal belong to the address syntax only; getaddrinfo wants "::1",
    // not "[::1]". Parse refuses an empty host, so front() is valid here.
    if (host.front() == '[')
        host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), address.port.c_str(), &hints, &found) != 0)
        return -1;
    int connected = -1;
    // Addresses are tried in the resolver's order until one connects. They share one deadline, so
    // time spent on the first is gone for the next.
    for (addrinfo* entry = found; entry != nullptr && connected < 0; entry = entry->ai_next) {
        const int candidate =
            ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol);
        if (candidate < 0)
            continue;
        bool ready = connect(candidate, entry->ai_addr, entry->ai_addrlen) == 0;
        // A non-blocking connect normally reports EINPROGRESS. The socket becomes writable on
        // failure as well as on success, so only SO_ERROR tells the two apart.
        if (!ready && errno == EINPROGRESS && WaitFor(candidate, POLLOUT, deadline)) {
            int error = 0;
            socklen_t size = sizeof error;
            ready = getsockopt(candidate, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (ready)
            connected = candidate;
        else
            close(candidate);
    }
    freeaddrinfo(found);
    return connected;
}

bool SendAll(int socket, const std::string& text, Clock::time_point deadline)
{
    size_t sent = 0;
    while (sent < text.size()) {
        if (!WaitFor(socket, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // that could end the process. A partial send advances the offset and the loop sends the
        // rest.
        const ssize_t count = send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (count > 0)
            sent += static_cast<size_t>(count);
    }
    return true;
}

// One receive of up to size bytes once the socket has some: the count, 0
// when the peer has closed, -1 when the deadline passed or the socket failed.
long Receive(int socket, void* buffer, size_t size, Clock::time_point deadline)
{
    for (;;) {
        if (!WaitFor(socket, POLLIN, deadline))
            return -1;
        const ssize_t count = recv(socket, buffer, size, 0);
        if (count >= 0)
            return count;
        // A socket reported ready may still have nothing to give, so EAGAIN goes back to waiting
        // under the same deadline.
        if (errno != EAGAIN && errno != EINTR)
            return -1;
    }
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The value of a header field (names compared without letter case).
std::optional<std::string_view> HeaderField(std::string_view header, std::string_view name)
{
    // The colon is part of the comparison, so a longer field name that merely starts with this one
    // does not match.
    const std::string wanted = Lowered(name) + ":";
    // Starting at the first line break skips the status line. The first matching field wins, and
    // the view returned points into header, which must outlive it.
    size_t lineStart = header.find("\r\n");
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        const size_t lineEnd = header.find("\r\n", lineStart);
        const std::string_view line = header.substr(lineStart, lineEnd - lineStart);
        if (line.size() >= wanted.size() && Lowered(line.substr(0, wanted.size())) == wanted) {
            std::string_view value = line.substr(wanted.size());
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            return value;
        }
        lineStart = lineEnd;
    }
    return std::nullopt;
}

// "HTTP/1.x NNN …": the status code, or 0.
int StatusCode(std::string_view header)
{
    // In "HTTP/1.0 302" the minor version is at index 7, the space at 8 and the digits at 9 to 11,
    // hence the minimum of 12 characters, which is checked before header[8] is read.
    if (header.substr(0, 7) != "HTTP/1." || header.size() < 12 || header[8] != ' ')
        return 0;
    int code = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (header[i] < '0' || header[i] > '9')
            return 0;
        code = code * 10 + (header[i] - '0');
    }
    return code;
}

// Digits only: a sign, a fraction or trailing text is not a length.
std::optional<size_t> ContentLength(std::string_view value, size_t max)
{
    // Nineteen digits reach at most 9999999999999999999, which still fits a 64-bit size_t, so the
    // sum below cannot wrap before it is compared with max.
    if (value.empty() || value.size() > 19 || value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    size_t length = 0;
    for (char c : value)
        length = length * 10 + static_cast<size_t>(c - '0');
    if (length > max)
        return std::nullopt;
    return length;
}

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

int ZVTHttpStream::open(const std::string& address, const ZVTHttpLimits& limits)
{
    // Set once, before the first hop, so a chain of redirects cannot gain time by starting over.
    m_deadline = Clock::now() + std::chrono::milliseconds(limits.totalMs);
    std::string next = address;
    // With maxRedirects at 3 this makes up to four requests: the first and three followed
    // redirects. A fourth redirect ends the loop and is refused.
    for (int hop = 0; hop <= limits.maxRedirects; ++hop) {
        std::string redirect;
        const int status = request(next, limits, redirect);
        // A status of 0 has two meanings, told apart by redirect: empty means the body is ready,
        // filled means there is another address to ask.
        if (status != 0 || redirect.empty())
            return status;
        next = std::move(redirect);
    }
    m_socket.Reset();
    return kZarvelBadArgument;
}

int ZVTHttpStream::request(const std::string& address, const ZVTHttpLimits& limits, std::string& redirect)
{
    // Each hop starts from a clean state, so no body bytes or counts of an earlier answer reach
    // the next one.
    m_socket.Reset();
    m_failed = false;
    m_early.clear();
    m_contentLength = 0;
    m_delivered = 0;
    const auto parsed = ZVTHttpAddress::Parse(address);
    if (!parsed)
        return kZarvelBadArgument;
    const std::string text = "GET " + parsed->path + " HTTP/1.0\r\nHost: " + parsed->hostHeader() + "\r\n\r\n";
    if (text.size() > kMaxRequestBytes)
        return kZarvelBadArgument;

    const auto start = Clock::now();
    // The connect and header limits are both cut to m_deadline, so neither phase may outlast the
    // whole exchange.
    m_socket.Adopt(Connect(*parsed, std::min(m_deadline, start + std::chrono::milliseconds(limits.connectMs))));
    if (!m_socket.IsOpen())
        return kZarvelMissingObject;
    const auto headerDeadline = std::min(m_deadline, Clock::now() + std::chrono::milliseconds(limits.headerMs));
    if (!SendAll(m_socket.get(), text, headerDeadline))
        return kZarvelMissingObject;

    // The header, which may come in pieces, within its first 1,024 bytes.
    std::string header;
    size_t blank = std::string::npos;
    while (blank == std::string::npos) {
        char chunk[kMaxHeaderBytes];
        // Only the space left of the 1,024 bytes is asked for. It is at least 1 here, because a
        // full header without a blank line has already returned; a request for 0 bytes would look
        // like a closed peer.
        const long count = Receive(m_socket.get(), chunk, kMaxHeaderBytes - std::min(header.size(), kMaxHeaderBytes),
                                   headerDeadline);
        if (count <= 0)
            return kZarvelMissingObject;
        header.append(chunk, static_cast<size_t>(count));
        // The whole header is searched each time, since the blank line may be split between two
        // pieces.
        blank = header.find("\r\n\r\n");
        if (blank == std::string::npos && header.size() >= kMaxHeaderBytes)
            return kZarvelBadArgument;
    }
    m_early = header.substr(blank + 4);
    // One line break is kept, so that the last field also ends in one, as HeaderField expects.
    header.resize(blank + 2);

    const int status = StatusCode(header);
    if (IsRedirect(status)) {
        const auto location = HeaderField(header, "Location");
        const auto target = location ? parsed->Resolve(*location) : std::nullopt;
        if (!target)
            return kZarvelBadArgument;
        redirect = "http://" + target->host + ":" + target->port + target->path;
        return 0;
    }
    if (status != 200)
        return kZarvelBadArgument;
    const auto lengthField = HeaderField(header, "Content-Length");
    const auto length = lengthField ? ContentLength(*lengthField, limits.maxBody) : std::nullopt;
    if (!length)
        return kZarvelBadArgument;
    m_contentLength = *length;
    // Bytes beyond the declared length are dropped, so m_delivered cannot pass m_contentLength and
    // remaining() cannot wrap below zero.
    if (m_early.size() > m_contentLength)
        m_early.resize(m_contentLength);
    m_openSocket = m_socket.get();
    return 0;
}

void ZVTHttpStream::abort()
{
    // The exchange lets one abort() take the descriptor and leaves -1 for the next. Shutdown wakes
    // a reader in poll without closing the descriptor, which m_socket still owns.
    const int socket = m_openSocket.exchange(-1);
    if (socket >= 0)
        shutdown(socket, SHUT_RDWR);
}

long ZVTHttpStream::read(void* buffer, size_t size)
{
    size = std::min(size, remaining());
    if (size == 0)
        return 0;
    // A call is served from the early bytes or from the socket, not both, so a count below size
    // does not mean the end of the body.
    if (!m_early.empty()) {
        const size_t count = std::min(size, m_early.size());
        std::memcpy(buffer, m_early.data(), count);
        m_early.erase(0, count);
        m_delivered += count;
        return static_cast<long>(count);
    }
    if (!m_socket.IsOpen() || m_failed)
        return -1;
    const long count = Receive(m_socket.get(), buffer, size, m_deadline);
    // Since size was cut to what remains, a peer closing here has left the body short, so 0 is a
    // failure too. m_failed makes later socket reads answer -1 at once.
    if (count <= 0) {
        // The socket stays open until the stream goes, so that an abort()
        // racing with this never reaches a descriptor reused meanwhile.
        m_failed = true;
        return -1;
    }
    m_delivered += static_cast<size_t>(count);
    return count;
}

int DownloadURL(const std::string& address, const ZVTHttpLimits& limits, std::string& body)
{
    body.clear();
    ZVTHttpStream stream;
    if (const int status = stream.open(address, limits); status != 0)
        return status;
    char chunk[kReadChunk];
    while (stream.remaining() > 0) {
        // With bytes remaining and a non-empty chunk, read() gives a positive count or -1, so each
        // round makes progress or ends. A failure clears what was gathered, and callers do not see
        // half a body.
        const long count = stream.read(chunk, sizeof chunk);
        if (count < 0) {
            body.clear();
            return kZarvelMissingObject;
        }
        body.append(chunk, static_cast<size_t>(count));
    }
    return 0;
}
