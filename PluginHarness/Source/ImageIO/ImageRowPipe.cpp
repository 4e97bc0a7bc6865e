/*
 * Lets two threads share finished rows under one lock and one condition variable. The reader's
 * calls go to the target outside the lock, and the progress is then published under it; the writer
 * sleeps until the read has begun, enough rows are finished or the read is over. The waits have no
 * timeout, so ReaderDone() must be called however the read ends.
 */
#include "ImageRowPipe.h"

#include <algorithm>

namespace {

constexpr int32_t kRowsAWake = 16;

}  // namespace

ImageStatus ImageRowPipe::Entry::Begin(const ImageLayout& layout, const ImageProperties& properties,
                                       int64_t readerBytes)
{
    // A refusal leaves m_begun false, so WaitBegun() then returns only after ReaderDone().
    ImageStatus status = m_target.Begin(layout, properties, readerBytes);
    if (!status.ok())
        return status;
    std::lock_guard<std::mutex> guard(m_pipe.m_lock);
    m_pipe.m_properties = properties;
    m_pipe.m_height = layout.height;
    m_pipe.m_begun = true;
    m_pipe.m_changed.notify_all();
    return status;
}

uint8_t* ImageRowPipe::Entry::Row(int32_t y)
{
    {
        std::lock_guard<std::mutex> guard(m_pipe.m_lock);
        if (m_pipe.m_stopped)
            return nullptr;
    }
    return m_target.Row(y);
}

void ImageRowPipe::Entry::RowDone(int32_t y)
{
    // The target finishes the row before the count rises, as the writer may fetch it at once. Rows
    // must come in order, since y + 1 declares all earlier ones finished.
    m_target.RowDone(y);
    std::lock_guard<std::mutex> guard(m_pipe.m_lock);
    m_pipe.m_rowsDone = y + 1;
    if (m_pipe.m_rowsWanted > 0 && m_pipe.m_rowsDone >= m_pipe.m_rowsWanted)
        m_pipe.m_changed.notify_all();
}

void ImageRowPipe::ReaderDone(bool succeeded)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_readerDone = true;
    m_readSucceeded = succeeded;
    m_changed.notify_all();
}

bool ImageRowPipe::WaitBegun()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_begun || m_readerDone; });
    return m_begun;
}

void ImageRowPipe::StopReader()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopped = true;
}

bool ImageRowPipe::WaitForRow(int32_t y, bool last)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (last) {
        m_changed.wait(guard, [this] { return m_readerDone; });
        return m_readSucceeded && m_rowsDone > y;
    }
    if (m_rowsDone <= y) {
        // Capped at the height: waiting for row 40 of 50 asks for 50 rows, not 56, a count never
        // reached.
        m_rowsWanted = std::min(y + kRowsAWake, m_height);
        m_changed.wait(guard, [this] { return m_rowsDone >= m_rowsWanted || m_readerDone; });
        m_rowsWanted = 0;
    }
    return m_rowsDone > y;
}
