#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "FakeDravikLog.h"

// The stand-in compression library, reached through a handle of its own
// on the file the engines load.
class FakeCompression {
public:
    explicit FakeCompression(const char* path)
    {
        m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(m_handle, nullptr) << dlerror();
        log = m_handle != nullptr ? static_cast<FakeDravikLog*>(dlsym(m_handle, "gFakeDravikLog")) : nullptr;
        if (log != nullptr)
            std::memset(log, 0, sizeof *log);
    }
    ~FakeCompression()
    {
        if (log != nullptr)
            std::memset(log, 0, sizeof *log);
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    FakeCompression(const FakeCompression&) = delete;
    FakeCompression& operator=(const FakeCompression&) = delete;
    // While held, an analysis waits.
    void Hold(bool held) { __atomic_store_n(&log->hold, held ? 1 : 0, __ATOMIC_RELEASE); }

    FakeDravikLog* log = nullptr;

private:
    void* m_handle = nullptr;
};
