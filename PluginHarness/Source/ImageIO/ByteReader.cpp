/*
 * Reads big-endian numbers and byte ranges from memory, and stores numbers in the same order. The
 * reads move forward through Take, which holds the bounds check, so the position never passes the
 * end. A failure stays recorded even when later reads succeed.
 */
#include "ByteReader.h"

bool ByteReader::Take(uint64_t length, const uint8_t*& at)
{
    // Comparing with what remains avoids adding an untested length to the position, which could
    // wrap. With 10 bytes and position 8, a length of 4 exceeds the remaining 2 and the position
    // stays 8.
    if (length > Remaining()) {
        m_failed = true;
        return false;
    }
    at = m_bytes.data() + m_position;
    m_position += length;
    return true;
}

bool ByteReader::U8(uint8_t& value)
{
    const uint8_t* at = nullptr;
    if (!Take(1, at))
        return false;
    value = at[0];
    return true;
}

bool ByteReader::U16(uint16_t& value)
{
    const uint8_t* at = nullptr;
    if (!Take(2, at))
        return false;
    value = static_cast<uint16_t>(at[0] << 8 | at[1]);
    return true;
}

bool ByteReader::U32(uint32_t& value)
{
    const uint8_t* at = nullptr;
    if (!Take(4, at))
        return false;
    value = uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
    return true;
}

bool ByteReader::U64(uint64_t& value)
{
    uint32_t high = 0;
    uint32_t low = 0;
    // Tested for all eight bytes at once: with six left, the first U32 would succeed and move the
    // position before the second failed.
    if (Remaining() < 8) {
        m_failed = true;
        return false;
    }
    static_cast<void>(U32(high));
    static_cast<void>(U32(low));
    value = uint64_t{high} << 32 | low;
    return true;
}

bool ByteReader::Bytes(uint64_t length, std::span<const uint8_t>& out)
{
    const uint8_t* at = nullptr;
    if (!Take(length, at))
        return false;
    out = std::span<const uint8_t>(at, static_cast<size_t>(length));
    return true;
}

bool ByteReader::Skip(uint64_t length)
{
    const uint8_t* at = nullptr;
    return Take(length, at);
}

bool ByteReader::Seek(uint64_t position)
{
    // The end itself is a valid position, with nothing remaining.
    if (position > m_bytes.size()) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

void PutU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void PutU32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}
