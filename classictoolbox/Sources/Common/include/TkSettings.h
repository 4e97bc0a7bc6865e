#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ZarvelExport.h"

// The toolbox settings of a product: resource "Sett" 128 of its resource
// file, 20 bytes, big-endian. Bytes 0-11 are kept as stored; 12-15 hold the
// minimum product version that names the product line in the update check;
// 16-19 a checksum over bytes 0-15.
struct ZARVEL_EXPORT TbSettingsRec {
    static constexpr int kResourceId = 128;
    static constexpr size_t kSize = 20;
    std::array<uint8_t, kSize> bytes{};

    int32_t minimumProductVersion() const;
    void setMinimumProductVersion(int32_t version);
    uint32_t storedChecksum() const;
};

extern "C" {
// 0, or the resource's error (kTkResourceNotFound, -192, when it is missing
// or not 20 bytes long).
ZARVEL_EXPORT int16_t GetToolboxSettings(TbSettingsRec* settings);
ZARVEL_EXPORT int16_t SaveToolboxSettings(const TbSettingsRec* settings);
// The sum of bytes 0-15, each read as a signed byte, modulo 2^32.
ZARVEL_EXPORT uint32_t CalculateSettingsChecksum(const TbSettingsRec* settings);
ZARVEL_EXPORT void SetChecksum(TbSettingsRec* settings);
ZARVEL_EXPORT unsigned char VerifySettingsChecksum(const TbSettingsRec* settings);
}
