#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Big-endian reads over bytes from a file. Every read is checked against
// the end: a read past it fails, leaves the position, and the reader
// remembers the failure, so a walk can read on and test once.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool U8(uint8_t& value);
    bool U16(uint16_t& value);
    bool U32(uint32_t& value);
    bool U64(uint64_t& value);
    // The next length bytes, without copying.
    bool Bytes(uint64_t length, std::span<const uint8_t>& out);
    bool Skip(uint64_t length);
    bool Seek(uint64_t position);

    uint64_t Position() const { return m_position; }
    uint64_t Remaining() const { return m_bytes.size() - m_position; }
    bool Failed() const { return m_failed; }

private:
    bool Take(uint64_t length, const uint8_t*& at);

    std::span<const uint8_t> m_bytes;
    uint64_t m_position = 0;
    bool m_failed = false;
};

// Big-endian appends for the writers.
void PutU16(uint8_t* at, uint16_t value);
void PutU32(uint8_t* at, uint32_t value);
