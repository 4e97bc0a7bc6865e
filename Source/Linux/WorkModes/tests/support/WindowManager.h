#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A real window manager (openbox) on the test's display for the length of a
// scope, so that windows get a frame and a title bar as on a desktop. It is
// started by the scope and stopped by its process id. running() is false
// when it cannot be started or puts no frame round a window within 5 s.
class WindowManagerScope {
public:
    WindowManagerScope()
    {
        char program[] = "openbox";
        char noSession[] = "--sm-disable";
        char* arguments[] = {program, noSession, nullptr};
        if (posix_spawnp(&m_pid, program, nullptr, nullptr, arguments, environ) != 0) {
            m_pid = -1;
            return;
        }
        // Running once it frames a window it is shown (a window mapped
        // before it took over may stay unframed: a new one each time).
        for (int attempt = 0; attempt < 20 && !m_running; ++attempt) {
            QWidget probe;
            probe.resize(120, 80);
            probe.show();
            m_running = QTest::qWaitFor([&] { return probe.frameGeometry() != probe.geometry(); }, 250);
        }
    }
    ~WindowManagerScope()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    WindowManagerScope(const WindowManagerScope&) = delete;
    WindowManagerScope& operator=(const WindowManagerScope&) = delete;

    bool running() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};
