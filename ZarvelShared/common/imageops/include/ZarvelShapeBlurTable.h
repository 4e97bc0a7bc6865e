#pragma once

#include <memory>

#include "ZarvelExport.h"

// Weight tables of the shape blur: one table, or 256 for per-pixel radii.
// Weight (x, y) of table t, for x and y in -r..r, lies at
// (x + r) + (y + r) x rowStride + t x tableStride in 16-byte aligned floats.
class ZARVEL_EXPORT ZarvelShapeBlurTable {
public:
    // count x tableStride + 4 zeroed floats; throws the integer 1002 when
    // they cannot be had.
    ZarvelShapeBlurTable(int radius, int tableCount);
    ZarvelShapeBlurTable(const ZarvelShapeBlurTable&) = delete;
    ZarvelShapeBlurTable& operator=(const ZarvelShapeBlurTable&) = delete;

    void SetValue(float v, int y, int x, int table);
    // 0 outside the table or without data.
    float GetValue(int y, int x, int table) const;
    // Each table divided by its sum; a table summing to 0 gets weight 1 at
    // its centre. m_maxWeight becomes the largest normalised weight.
    void Normalize();
    const float* Table(int table) const { return m_data + static_cast<long>(table) * m_tableStride; }

    const int m_radius;
    const int m_tableCount; // 1 or 256
    const int m_size;       // 2r + 1
    const int m_rowStride;  // (2r + 4) rounded down to a multiple of 4
    const int m_tableStride;
    float m_maxWeight = 0;

private:
    std::unique_ptr<float[]> m_allocation;
    float* m_data = nullptr;
};
