#include "ZarvelGLErrors.h"

#include "ZarvelErrors.h"
#include "ZarvelGL.h"

namespace {
// A lost context may answer an error for ever; the drain stops after
// more than any implementation queues (one flag per error kind).
constexpr int kMaxQueuedErrors = 16;
} // namespace

int ZarvelGLErrors::GetGLError(const char* /*file*/, int /*line*/) { return static_cast<int>(glGetError()); }

int ZarvelGLErrors::CheckGLError(const char* file, int line)
{
    const int error = GetGLError(file, line);
    if (error != 0)
        ZarvelErrors::WriteErrorLogEntry(error, file, line);
    return error;
}

void ZarvelGLErrors::ClearGLError()
{
    for (int i = 0; i < kMaxQueuedErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}
