/*
 * Plays a fixed list of replies to HTTP clients from a thread of its own. The constructor opens
 * the listening socket and a wake pipe and then starts the thread, which takes one connection per
 * reply, stores the request and sends the pieces. The destructor wakes the thread through the pipe
 * and joins it before closing the descriptors. The request list is shared with the test's thread
 * and guarded by the mutex.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// The longest any test may keep the server busy.
constexpr int kLifetimeMs = 15000;

} // namespace

// Each header must bring its own line end, since only the blank line is added here. Ok("hi") sends
// "Content-Length: 2" and then the body, all in one piece.
LoopbackHttpServer::Reply LoopbackHttpServer::Answer(const std::string& status, const std::string& headers,
                                                     const std::string& body)
{
    return Reply{{"HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body}};
}

LoopbackHttpServer::Reply LoopbackHttpServer::Ok(const std::string& body)
{
    return Answer("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<Reply> replies) : m_replies(std::move(replies))
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        pipe(m_wake) != 0)
        throw std::runtime_error("the loopback server could not start");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag is set before the byte is written, so a thread woken by the byte finds it set. The
    // byte is never read, which keeps the pipe readable and makes every later poll on it return at
    // once.
    m_stopping = true;
    (void)!write(m_wake[1], "x", 1);
    m_thread.join();
    close(m_listener);
    close(m_wake[0]);
    close(m_wake[1]);
}

std::string LoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::serve()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLifetimeMs);
    for (const Reply& reply : m_replies) {
        // Waits for a client or the wake pipe, for no longer than what is left of the one lifetime
        // shared by all replies.
        pollfd entries[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(entries, 2, static_cast<int>(left.count())) <= 0 || entries[1].revents != 0)
            return;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        answer(connection, reply);
        close(connection);
        if (m_stopping)
            return;
    }
}

void LoopbackHttpServer::answer(int connection, const Reply& reply)
{
    // The request, up to its blank line (bounded in size and time).
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 4096) {
        pollfd entry{connection, POLLIN, 0};
        if (poll(&entry, 1, 2000) <= 0)
            break;
        char chunk[1024];
        const ssize_t count = recv(connection, chunk, sizeof chunk, 0);
        if (count <= 0)
            break;
        request.append(chunk, static_cast<size_t>(count));
    }
    {
        // Stored before anything is sent, so a client that has its answer also finds its request
        // in requests(). A request cut short is stored as far as it came.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    for (size_t i = 0; i < reply.pieces.size(); ++i) {
        // The pause is a poll on the wake pipe and not a sleep, so the destructor need not wait it
        // out.
        if (i > 0 && reply.pauseMs > 0) {
            pollfd entry{m_wake[0], POLLIN, 0};
            if (poll(&entry, 1, reply.pauseMs) > 0)
                return;
        }
        (void)!send(connection, reply.pieces[i].data(), reply.pieces[i].size(), MSG_NOSIGNAL);
    }
    if (reply.holdOpen) {
        pollfd entry{m_wake[0], POLLIN, 0};
        (void)poll(&entry, 1, kLifetimeMs);
    }
}
