/*
 * Does the arithmetic of rectangles that carry their own magnification. Intersection and union
 * compare raw coordinates and keep the magnification of a, so both scenes should share one;
 * normalizeToMag can bring them there first.
 */
#include "ZarvelScene.h"

#include <algorithm>
#include <cmath>

int32_t ZarvelScene::pixelEdge(float c, float m)
{
    const float product = c * m;
    // Adding 0.5 in double keeps a product just below 0.5 from rounding up to 1, as it could in
    // float.
    const double edge = static_cast<double>(product) + 0.5;
    // Casting NaN or an out-of-range value to int32_t is undefined, so those cases are settled
    // before the cast.
    if (std::isnan(edge))
        return 0;
    if (edge >= 2147483647.0)
        return INT32_MAX;
    if (edge <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(edge);
}

bool ZarvelScene::intersect(const ZarvelScene& a, const ZarvelScene& b, ZarvelScene& out)
{
    const float left = std::max(a.m_left, b.m_left);
    const float top = std::max(a.m_top, b.m_top);
    const float right = std::min(a.m_left + a.m_width, b.m_left + b.m_width);
    const float bottom = std::min(a.m_top + a.m_height, b.m_top + b.m_height);
    out = ZarvelScene(a.m_hMag, a.m_vMag, left, top, right - left, bottom - top);
    // out is written even when the result is false; disjoint scenes give it a negative extent.
    return out.rows() >= 1 && out.columns() >= 1;
}

ZarvelScene ZarvelScene::Union(const ZarvelScene& a, const ZarvelScene& b)
{
    const float left = std::min(a.m_left, b.m_left);
    const float top = std::min(a.m_top, b.m_top);
    const float right = std::max(a.m_left + a.m_width, b.m_left + b.m_width);
    const float bottom = std::max(a.m_top + a.m_height, b.m_top + b.m_height);
    return ZarvelScene(a.m_hMag, a.m_vMag, left, top, right - left, bottom - top);
}

bool ZarvelScene::contains(const ZarvelScene& other) const { return *this == Union(*this, other); }

void ZarvelScene::normalizeToMag(float hMag, float vMag)
{
    // Old over new keeps coordinate times magnification constant: 10 at 1.0 becomes 20 at 0.5. The
    // new magnifications must not be zero.
    const float hScale = m_hMag / hMag;
    const float vScale = m_vMag / vMag;
    m_left *= hScale;
    m_width *= hScale;
    m_top *= vScale;
    m_height *= vScale;
    m_hMag = hMag;
    m_vMag = vMag;
}
