#pragma once

#include <cstdint>

#include "ZarvelExport.h"

// A rectangle of an image in image coordinates together with the
// magnification at which it is shown. Every view, tile, mip level and render
// region is described by one, and every conversion to pixels goes through
// pixelEdge so that neighbouring regions always meet without a gap.
class ZARVEL_EXPORT ZarvelScene {
public:
    ZarvelScene() = default;
    ZarvelScene(float hMag, float vMag, float left, float top, float width, float height)
        : m_hMag(hMag), m_vMag(vMag), m_left(left), m_top(top), m_width(width), m_height(height)
    {
    }
    ZarvelScene(const ZarvelScene&) = default;
    ZarvelScene& operator=(const ZarvelScene&) = default;
    virtual ~ZarvelScene() = default;

    // The pixel edge of coordinate c at magnification m: the single-precision
    // product, widened to double, plus 0.5, truncated toward zero. Products
    // beyond the 32-bit range saturate (NaN gives 0).
    static int32_t pixelEdge(float c, float m);

    int32_t pixelLeft() const { return pixelEdge(m_left, m_hMag); }
    int32_t pixelTop() const { return pixelEdge(m_top, m_vMag); }
    // Right and bottom sums are formed in single precision before the product.
    int32_t pixelRight() const { return pixelEdge(m_left + m_width, m_hMag); }
    int32_t pixelBottom() const { return pixelEdge(m_top + m_height, m_vMag); }
    int32_t columns() const { return pixelRight() - pixelLeft(); }
    int32_t rows() const { return pixelBottom() - pixelTop(); }
    bool hasPixels() const { return rows() >= 1 && columns() >= 1; }

    // out = the overlap of a and b at a's magnification; true when it has pixels.
    static bool intersect(const ZarvelScene& a, const ZarvelScene& b, ZarvelScene& out);
    // The smallest rectangle holding both, at a's magnification.
    static ZarvelScene Union(const ZarvelScene& a, const ZarvelScene& b);
    // True when other's rectangle lies inside this one (magnifications aside).
    bool contains(const ZarvelScene& other) const;
    // Re-expresses the scene at new magnifications, keeping its pixel edges.
    void normalizeToMag(float hMag, float vMag);

    bool operator==(const ZarvelScene& other) const
    {
        return m_hMag == other.m_hMag && m_vMag == other.m_vMag && m_left == other.m_left &&
               m_top == other.m_top && m_width == other.m_width && m_height == other.m_height;
    }

    float m_hMag = 1.f;
    float m_vMag = 1.f;
    float m_left = 0.f;
    float m_top = 0.f;
    float m_width = 0.f;
    float m_height = 0.f;
};
