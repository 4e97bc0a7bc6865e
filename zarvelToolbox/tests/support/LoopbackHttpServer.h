#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server for tests, on 127.0.0.1 and a port the system picks.
// Each connection gets the next scripted reply; when the script is used up
// the server accepts nothing more. It lives at most a few seconds and
// stops when the object goes.
class LoopbackHttpServer {
public:
    struct Reply {
        std::vector<std::string> pieces;  // sent one after another
        int pauseMs = 0;                  // between the pieces
        bool holdOpen = false;            // keep the connection open after the pieces until the server stops
    };

    static Reply Answer(const std::string& status, const std::string& headers, const std::string& body);
    // 200 with a correct Content-Length.
    static Reply Ok(const std::string& body);

    explicit LoopbackHttpServer(std::vector<Reply> replies);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path = "/") const;
    // The request texts received so far.
    std::vector<std::string> requests() const;

private:
    void serve();
    void answer(int connection, const Reply& reply);

    std::vector<Reply> m_replies;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};
