/*
 * Keeps the shape blur's weights in one zeroed block. The constructor fixes the strides, SetValue
 * and GetValue turn centred coordinates into offsets with them, and Normalize comes last, since a
 * weight set after it is not reflected in the sums or in m_maxWeight.
 */
#include "ZarvelShapeBlurTable.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "ZarvelEventCodes.h"

// Each stride builds on members declared before it, so the declaration order matters. Radius 2
// gives size 5, row stride 8 and table stride 40.
ZarvelShapeBlurTable::ZarvelShapeBlurTable(int radius, int tableCount)
    : m_radius(std::max(radius, 0)), m_tableCount(tableCount == 256 ? 256 : 1), m_size(2 * m_radius + 1),
      m_rowStride((2 * m_radius + 4) & ~3), m_tableStride(m_rowStride * m_size)
{
    const size_t floats = static_cast<size_t>(m_tableCount) * static_cast<size_t>(m_tableStride) + 4;
    m_allocation.reset(new (std::nothrow) float[floats]());
    if (!m_allocation)
        throw static_cast<int>(kZarvelOutOfMemory);
    const auto address = reinterpret_cast<uintptr_t>(m_allocation.get());
    // Floats are 4-byte aligned, so rounding up skips at most 12 bytes, which the 4 spare floats
    // cover.
    m_data = reinterpret_cast<float*>((address + 15) & ~uintptr_t{15});
}

void ZarvelShapeBlurTable::SetValue(float v, int y, int x, int table)
{
    if (m_data != nullptr && x >= -m_radius && x <= m_radius && y >= -m_radius && y <= m_radius && table >= 0 &&
        table < m_tableCount)
        m_data[(x + m_radius) + (y + m_radius) * m_rowStride + static_cast<long>(table) * m_tableStride] = v;
}

float ZarvelShapeBlurTable::GetValue(int y, int x, int table) const
{
    if (m_data == nullptr || x < -m_radius || x > m_radius || y < -m_radius || y > m_radius || table < 0 ||
        table >= m_tableCount)
        return 0.f;
    return m_data[(x + m_radius) + (y + m_radius) * m_rowStride + static_cast<long>(table) * m_tableStride];
}

void ZarvelShapeBlurTable::Normalize()
{
    m_maxWeight = 0;
    for (int t = 0; t < m_tableCount; ++t) {
        double sum = 0;
        for (int y = -m_radius; y <= m_radius; ++y)
            for (int x = -m_radius; x <= m_radius; ++x)
                sum += GetValue(y, x, t);
        // Without this branch an empty table would be divided by 0; a lone centre weight passes
        // the pixel through.
        if (sum == 0) {
            SetValue(1.f, 0, 0, t);
            m_maxWeight = std::max(m_maxWeight, 1.f);
            continue;
        }
        for (int y = -m_radius; y <= m_radius; ++y)
            for (int x = -m_radius; x <= m_radius; ++x) {
                const auto v = static_cast<float>(GetValue(y, x, t) / sum);
                SetValue(v, y, x, t);
                m_maxWeight = std::max(m_maxWeight, v);
            }
    }
}
