/*
 * Gathers small appends in a 1 MiB buffer and writes them to the descriptor in order, numbers with
 * the high byte first. An errno is kept in place of exceptions, so a caller can append freely and
 * test the result of Flush at the end; without that last Flush the buffered bytes never reach the
 * file.
 */
#include "FdWriter.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr size_t kBufferBytes = 1 << 20;

int WriteFully(int fd, const uint8_t* bytes, size_t length, int64_t at)
{
    while (length > 0) {
        // A negative position means the descriptor's own offset; pwrite leaves that offset alone,
        // so appends go on where they were.
        const ssize_t written = at < 0 ? write(fd, bytes, length) : pwrite(fd, bytes, length, at);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as EIO, or the loop might never end.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes += written;
        length -= static_cast<size_t>(written);
        if (at >= 0)
            at += written;
    }
    return 0;
}

}  // namespace

FdWriter::FdWriter(int fd) : m_fd(fd)
{
    m_buffer.reserve(kBufferBytes);
}

void FdWriter::Append(std::span<const uint8_t> bytes)
{
    if (m_error)
        return;
    m_position += bytes.size();
    // With 1,000,000 bytes waiting, 100,000 more would pass 1,048,576, so the buffer is written
    // first and the new bytes start it afresh.
    if (m_buffer.size() + bytes.size() > kBufferBytes) {
        static_cast<void>(Flush());
        if (bytes.size() >= kBufferBytes) {
            m_error = WriteFully(m_fd, bytes.data(), bytes.size(), -1);
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

void FdWriter::AppendU16(uint16_t value)
{
    const uint8_t bytes[] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Append(bytes);
}

void FdWriter::AppendU32(uint32_t value)
{
    AppendU16(static_cast<uint16_t>(value >> 16));
    AppendU16(static_cast<uint16_t>(value));
}

void FdWriter::AppendU64(uint64_t value)
{
    AppendU32(static_cast<uint32_t>(value >> 32));
    AppendU32(static_cast<uint32_t>(value));
}

void FdWriter::WriteAt(uint64_t position, std::span<const uint8_t> bytes)
{
    if (m_error || Flush() != 0)
        return;
    m_error = WriteFully(m_fd, bytes.data(), bytes.size(), static_cast<int64_t>(position));
}

int FdWriter::Flush()
{
    if (!m_error && !m_buffer.empty())
        m_error = WriteFully(m_fd, m_buffer.data(), m_buffer.size(), -1);
    m_buffer.clear();
    return m_error;
}
