/*
 * Loads, edits and saves the settings record as raw big-endian bytes. The accessors convert on
 * each use, so the byte array is the only copy of the values and is independent of the machine's
 * byte order. Loading and saving neither check nor update the checksum; a caller that changes a
 * field calls SetChecksum before SaveToolboxSettings, and one that needs the check calls
 * VerifySettingsChecksum after loading.
 */
#include "TkSettings.h"

#include <algorithm>
#include <vector>

#include "TkResources.h"

namespace {

uint32_t ReadBigEndian(const uint8_t* at)
{
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

void WriteBigEndian(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

} // namespace

int32_t TbSettingsRec::minimumProductVersion() const
{
    return static_cast<int32_t>(ReadBigEndian(&bytes[12]));
}

void TbSettingsRec::setMinimumProductVersion(int32_t version)
{
    WriteBigEndian(&bytes[12], static_cast<uint32_t>(version));
}

uint32_t TbSettingsRec::storedChecksum() const
{
    return ReadBigEndian(&bytes[16]);
}

int16_t GetToolboxSettings(TbSettingsRec* settings)
{
    const auto stored = TkReadResource("Sett", TbSettingsRec::kResourceId);
    // The exact size is required because the copy below fills a fixed 20-byte array; on failure
    // the caller's record stays untouched.
    if (settings == nullptr || !stored || stored->size() != TbSettingsRec::kSize)
        return kTkResourceNotFound;
    std::copy(stored->begin(), stored->end(), settings->bytes.begin());
    return 0;
}

int16_t SaveToolboxSettings(const TbSettingsRec* settings)
{
    // Only a resource the file has is replaced.
    if (settings == nullptr || !TkReadResource("Sett", TbSettingsRec::kResourceId))
        return kTkResourceNotFound;
    const std::vector<uint8_t> bytes(settings->bytes.begin(), settings->bytes.end());
    return TkWriteResource("Sett", TbSettingsRec::kResourceId, bytes) == 0 ? 0 : kTkResourceNotFound;
}

uint32_t CalculateSettingsChecksum(const TbSettingsRec* settings)
{
    uint32_t sum = 0;
    // The cast to int8_t extends the sign: 0x01 and 0xFF add up to 0, not 256. A negative total
    // wraps, so sixteen bytes of 0xFF give 0xFFFFFFF0.
    for (size_t i = 0; i < 16; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(settings->bytes[i])));
    return sum;
}

void SetChecksum(TbSettingsRec* settings)
{
    // The sum stops at byte 15, so storing it in bytes 16-19 does not alter what it covers.
    WriteBigEndian(&settings->bytes[16], CalculateSettingsChecksum(settings));
}

unsigned char VerifySettingsChecksum(const TbSettingsRec* settings)
{
    return settings->storedChecksum() == CalculateSettingsChecksum(settings) ? 1 : 0;
}
