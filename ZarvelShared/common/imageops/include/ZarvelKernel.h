#pragma once

#include <cstddef>
#include <vector>

#include "ZarvelExport.h"

// A square matrix of floats for the convolutions and sharpening, row-major:
// element (x, y) is data[y * n + x]. The owner sets m_size and then calls
// alloc. Copies are deep.
class ZARVEL_EXPORT ZarvelKernel {
public:
    ZarvelKernel() = default;

    // n x n zeros for n = m_size. 0; 1005 for a negative size; 1002 when
    // the memory cannot be had.
    [[nodiscard]] int alloc();

    void element(int x, int y, float value) { m_data[Index(x, y)] = value; }
    float element(int x, int y) const { return m_data[Index(x, y)]; }
    // Exchanges two floats, counted flat.
    void swap(int i, int j);
    // Copies n x n floats from the array.
    void elements(const float* array);
    void debugDump() const;

    const float* data() const { return m_data.data(); }

    int m_size = 0;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_size) + static_cast<size_t>(x); }

    std::vector<float> m_data;
};
