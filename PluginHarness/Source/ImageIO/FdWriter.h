#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Buffered writes to a file descriptor that the caller owns. The first
// failure is kept (an errno) and later writes do nothing.
class FdWriter {
public:
    explicit FdWriter(int fd);
    ~FdWriter() = default;
    FdWriter(const FdWriter&) = delete;
    FdWriter& operator=(const FdWriter&) = delete;

    void Append(std::span<const uint8_t> bytes);
    void AppendU16(uint16_t value);
    void AppendU32(uint32_t value);
    void AppendU64(uint64_t value);
    // Writes at an absolute position, past what was appended.
    void WriteAt(uint64_t position, std::span<const uint8_t> bytes);
    // Writes out the buffer; answers the first failure, 0 when none.
    [[nodiscard]] int Flush();
    // Bytes appended so far.
    uint64_t Position() const { return m_position; }
    int Error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
    uint64_t m_position = 0;
    std::vector<uint8_t> m_buffer;
};
