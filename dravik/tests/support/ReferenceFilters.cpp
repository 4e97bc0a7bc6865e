/*
 * Computes the library's filters and two processing stages in a plain way on whole grids, as a
 * reference for tests. Stage1 turns linear values into logarithms, a compressed local deviation
 * and a level near the top of that deviation's histogram. Stage2 takes such a deviation and level,
 * builds two pyramids from a quarter-size grid, filters their coarsest grids with Lwg, expands
 * them again and forms a gain per pixel. Grids can be compared to the bit, so the grouping of
 * float sums matters: an algebraically equal rewrite may round differently.
 */
#include "ReferenceFilters.h"

#include "DrvVectorMath.h"

#include <algorithm>
#include <cmath>

namespace dravik_reference {

namespace {

// At a first row or column the weights 0.5 and 0.25 add up to 0.75; this factor brings them back
// to 1.
constexpr float kEdge = 4.0f / 3.0f;

float Ext(float a, float b, int32_t mode)
{
    return mode == 0 ? (b < a ? b : a) : (b > a ? b : a);
}

std::vector<float> Row(const Grid& g, uint32_t y)
{
    return {g.v.begin() + size_t{y} * g.w, g.v.begin() + size_t{y + 1} * g.w};
}

// Vertical decimation of rows s (all of one width) into ceil(h / 2) rows.
std::vector<std::vector<float>> VDecimate(const std::vector<std::vector<float>>& s)
{
    const auto h = static_cast<uint32_t>(s.size());
    const size_t n = s[0].size();
    std::vector<std::vector<float>> d((h + 1) / 2, std::vector<float>(n));
    // Reads s[1], so at least two rows are needed.
    for (size_t i = 0; i < n; ++i)
        d[0][i] = (s[0][i] * 0.5f + s[1][i] * 0.25f) * kEdge;
    for (uint32_t j = 1; 2 * j + 1 <= h - 1; ++j)
        for (size_t i = 0; i < n; ++i)
            d[j][i] = (s[2 * j - 1][i] + s[2 * j + 1][i]) * 0.25f + s[2 * j][i] * 0.5f;
    // With an odd height the last row has no neighbour below, so it takes that weight itself. For
    // h = 5, output row 2 is 0.25 * row 3 + 0.75 * row 4.
    if (h % 2 == 1 && h > 1)
        for (size_t i = 0; i < n; ++i)
            d[(h - 1) / 2][i] = 0.25f * s[h - 2][i] + 0.75f * s[h - 1][i];
    return d;
}

Grid FromRows(const std::vector<std::vector<float>>& rows, uint32_t w)
{
    Grid g(w, static_cast<uint32_t>(rows.size()));
    for (uint32_t y = 0; y < g.h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            g.at(x, y) = rows[y][x];
    return g;
}

// Rows E_k (expanded lower rows) and M_k (midpoints) of an expansion.
struct Expanded {
    std::vector<std::vector<float>> E, M;
};

Expanded Expand(const Grid& c)
{
    Expanded e;
    for (uint32_t k = 0; k < c.h; ++k)
        e.E.push_back(HExpand(Row(c, k)));
    for (uint32_t k = 0; k + 1 < c.h; ++k) {
        std::vector<float> m(e.E[k].size());
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = (e.E[k][i] + e.E[k + 1][i]) * 0.5f;
        e.M.push_back(m);
    }
    return e;
}

// Expanded row r; `upsample` picks the plane expansion's bottom rules.
std::vector<float> ExpandedRow(const Expanded& e, uint32_t r, bool upsample)
{
    const auto n = static_cast<uint32_t>(e.E.size());
    const auto& E = e.E;
    const auto& M = e.M;
    std::vector<float> out(E[0].size());
    const uint32_t j = r / 2;
    for (size_t i = 0; i < out.size(); ++i) {
        if (r == 0)
            out[i] = (E[0][i] * 0.5f + M[0][i] * 0.25f) * kEdge;
        else if (j + 1 < n && r % 2 == 1)
            out[i] = (E[j][i] + E[j + 1][i]) * 0.25f + M[j][i] * 0.5f;
        else if (j + 1 < n)
            out[i] = (M[j - 1][i] + M[j][i]) * 0.25f + E[j][i] * 0.5f;
        else if (r % 2 == 0)
            out[i] = upsample ? 0.25f * M[n - 2][i] + 0.75f * E[n - 1][i]
                              : (M[n - 2][i] + E[n - 1][i]) * 0.25f + E[n - 1][i] * 0.5f;
        else
            out[i] = upsample ? E[n - 1][i] : (E[n - 1][i] * 0.5f + E[n - 1][i] * 0.25f) * kEdge;
    }
    return out;
}

float BlackPointFraction(float u)
{
    const float t = std::clamp(static_cast<float>(std::tanh(-static_cast<double>(u))), 0.0f, 1.0f);
    return static_cast<float>(0.5 + 0.5 * std::tanh(10.0 * static_cast<double>(t) - 8.5));
}

// Mode 0 weighs the coarse value X by a and the fine value u by b. Other modes ignore b and raise
// the share of X for low u: with a = 0.5 and w = 0.95, X gets 0.95 + 0.05 * 0.5 = 0.975.
float Merge(float a, float b, float X, float u, int32_t mode)
{
    if (mode == 0)
        return a * X + b * u;
    const float w = BlackPointFraction(u);
    const float alpha = w + (1.0f - w) * a;
    return alpha * X + (1.0f - alpha) * u;
}

// Decay per sample at which a weight halves after (w + h) / 4 * s samples. For 200 x 200 and s = 1
// that is 100 samples, so p = 2^(-1/100), about 0.9931.
float Coefficient(uint32_t w, uint32_t h, float s)
{
    const auto sum = static_cast<float>(w + h);
    return 1.0f / static_cast<float>(std::exp(std::log(2.0) / static_cast<double>(sum * 0.25f * s)));
}

// Recursive smoothing, first rightwards from x into y, then leftwards over y, so that the two
// delays cancel. With p + q = 1 a constant row keeps its value apart from rounding. n must be at
// least 1.
void TwoSided(const float* x, float* y, uint32_t n, float p, float q)
{
    y[0] = x[0];
    for (uint32_t i = 1; i < n; ++i)
        y[i] = q * x[i] + p * y[i - 1];
    for (uint32_t i = n - 1; i-- > 0;)
        y[i] = p * y[i + 1] + q * y[i];
}

// Adds in double but returns a float, so each row's mean is rounded before the caller sums the
// rows.
float RowMean(const float* r, uint32_t n)
{
    double s = 0.0;
    for (uint32_t i = 0; i < n; ++i)
        s += r[i];
    return static_cast<float>(s / static_cast<float>(n));
}

} // namespace

// Halves a row with weights 1-2-1, rounding the length up; it needs two samples. Five samples give
// three, the last being 0.75 * s[4] + 0.25 * s[3].
std::vector<float> HDecimate(const std::vector<float>& s)
{
    const auto n = static_cast<uint32_t>(s.size());
    std::vector<float> d((n + 1) / 2);
    d[0] = (0.5f * s[0] + 0.25f * s[1]) * kEdge;
    for (uint32_t i = 1; i < n / 2; ++i)
        d[i] = 0.25f * (s[2 * i - 1] + s[2 * i + 1]) + 0.5f * s[2 * i];
    if (n % 2 == 1)
        d[n / 2] = 0.75f * s[n - 1] + 0.25f * s[n - 2];
    return d;
}

// Doubles a row of at least two samples. Odd outputs are midpoints, even ones weigh the sample by
// 0.75 and its neighbours by 0.125. For {0, 8} the result is about {1.33, 4, 7, 8}.
std::vector<float> HExpand(const std::vector<float>& x)
{
    const auto n = static_cast<uint32_t>(x.size());
    std::vector<float> X(2 * n);
    X[0] = (x[0] * 0.5f + x[0] * 0.125f + x[1] * 0.125f) * kEdge;
    X[1] = x[0] * 0.5f + x[1] * 0.5f;
    for (uint32_t j = 1; j + 1 < n; ++j) {
        X[2 * j] = x[j - 1] * 0.125f + x[j] * 0.5f + x[j] * 0.25f + x[j + 1] * 0.125f;
        X[2 * j + 1] = x[j] * 0.5f + x[j + 1] * 0.5f;
    }
    X[2 * n - 2] = x[n - 1] * 0.5f + x[n - 1] * 0.25f + x[n - 2] * 0.125f + x[n - 1] * 0.125f;
    X[2 * n - 1] = x[n - 1];
    return X;
}

Grid Downsample(const Grid& s)
{
    std::vector<std::vector<float>> rows;
    for (uint32_t y = 0; y < s.h; ++y)
        rows.push_back(HDecimate(Row(s, y)));
    return FromRows(VDecimate(rows), (s.w + 1) / 2);
}

// The expansion yields twice the coarse size and the loops drop the surplus, so a coarse width of
// 3 serves a fine width of 5 or 6.
Grid Upsample(const Grid& c, uint32_t fine_w, uint32_t fine_h)
{
    const Expanded e = Expand(c);
    Grid f(fine_w, fine_h);
    for (uint32_t r = 0; r < fine_h; ++r) {
        const std::vector<float> row = ExpandedRow(e, r, true);
        for (uint32_t x = 0; x < fine_w; ++x)
            f.at(x, r) = row[x];
    }
    return f;
}

void UpsampleInterpolate(float a, float b, const Grid& L, Grid& U, int32_t mode)
{
    // Expansion needs two rows and two columns. For a thinner grid the single value at (0, 0),
    // where Lwg leaves its extremum, stands for the whole.
    if (L.w == 1 || L.h == 1) {
        const float v = L.at(0, 0);
        for (float& u : U.v)
            u = mode == 0 ? u * b + v * a : Merge(a, b, v, u, mode);
        return;
    }
    const Expanded e = Expand(L);
    for (uint32_t r = 0; r < U.h; ++r) {
        const std::vector<float> row = ExpandedRow(e, r, false);
        for (uint32_t x = 0; x < U.w; ++x)
            U.at(x, r) = Merge(a, b, row[x], U.at(x, r), mode);
    }
}

// Works in place along rows. The second pass runs right to left so that r[i - 1] still holds the
// first pass's result; left to right, one extremum would spread along the whole row. For the
// minimum, {5, 1, 7, 9} becomes {1, 1, 7, 9} and then {1, 1, 1, 7}.
void Extremum3x3(Grid& s, int32_t mode)
{
    for (uint32_t y = 0; y < s.h; ++y) {
        float* r = &s.at(0, y);
        for (uint32_t i = 0; i + 1 < s.w; ++i)
            r[i] = Ext(r[i], r[i + 1], mode);
        for (uint32_t i = s.w - 1; i >= 1; --i)
            r[i] = Ext(r[i], r[i - 1], mode);
    }
    // The vertical pass needs the neighbouring rows as they were, hence the copy.
    const Grid t = s;
    for (uint32_t y = 0; y < s.h; ++y)
        for (uint32_t x = 0; x < s.w; ++x) {
            if (y == 0)
                s.at(x, y) = Ext(t.at(x, 0), t.at(x, 1), mode);
            else if (y + 1 < s.h)
                s.at(x, y) = Ext(Ext(t.at(x, y - 1), t.at(x, y), mode), t.at(x, y + 1), mode);
            else
                s.at(x, y) = Ext(t.at(x, y), t.at(x, y - 1), mode);
        }
}

// Recurses while both sides are at least 2: spread the extremum, halve, filter the smaller grid,
// then blend it back with weight a. 5 x 3 goes to 3 x 2 and 2 x 1, where the overall extremum is
// stored at (0, 0) alone. `mode` picks minimum or maximum, `adapt` the rule of Merge.
void Lwg(Grid& x, int32_t mode, int32_t adapt, float a, float b)
{
    if (x.w >= 2 && x.h >= 2) {
        Extremum3x3(x, mode);
        Grid y = Downsample(x);
        Lwg(y, mode, adapt, a, b);
        UpsampleInterpolate(a, b, y, x, adapt);
        return;
    }
    float m = mode == 0 ? 2147483648.0f : -2147483648.0f;
    for (float v : x.v)
        m = mode == 0 ? (v < m ? v : m) : (v > m ? v : m);
    x.at(0, 0) = m;
}

// Averages the exponentials and returns to logarithms. For the values 0 and ln 3 that gives ln 2,
// about 0.69, where a plain mean gives 0.55.
float AverageExpLog(const Grid& g)
{
    double total = 0.0;
    for (uint32_t y = 0; y < g.h; ++y) {
        double sum = 0.0;
        for (uint32_t x = 0; x < g.w; ++x)
            sum += std::exp(g.at(x, y));
        total += static_cast<float>(sum / g.w);
    }
    return std::log(static_cast<float>(total / g.h));
}

Stage1Output Stage1(const Grid& linear, const Params& p)
{
    const uint32_t W = linear.w;
    const uint32_t H = linear.h;
    Grid A = linear;
    Grid B(W, H);
    Grid C(W, H);
    // Keeps the logarithm finite for black pixels: an snr of 1000 limits it to ln 0.001, about
    // -6.9.
    const float floor = 1.0f / static_cast<float>(p.snr);
    const float pm = Coefficient(W, H, p.mean_scale), qm = 1.0f - pm;
    const float pv = Coefficient(W, H, p.variance_scale), qv = 1.0f - pv;
    const float k = p.filtered_share, g = p.global_share;
    // Shares of the local mean, a, and of the pixel itself, b; the global mean gets k * g, and the
    // three add up to 1. With k = 0.8 and g = 0.25 they are 0.6, 0.2 and 0.2.
    const float a = (1.0f - g) * k, b = 1.0f - k;
    auto up = [](Grid& y, uint32_t r, float pp, float qq) {
        for (uint32_t i = 0; i < y.w; ++i)
            y.at(i, r) = pp * y.at(i, r - 1) + qq * y.at(i, r);
    };
    auto down = [](Grid& y, uint32_t r, float pp, float qq) {
        for (uint32_t i = 0; i < y.w; ++i)
            y.at(i, r) = pp * y.at(i, r + 1) + qq * y.at(i, r);
    };

    double m_acc = 0.0;
    for (uint32_t r = 0; r < H; ++r) {
        for (uint32_t i = 0; i < W; ++i)
            A.at(i, r) = dravik::LogF(A.at(i, r) > floor ? A.at(i, r) : floor);
        m_acc += RowMean(&A.at(0, r), W);
        TwoSided(&A.at(0, r), &B.at(0, r), W, pm, qm);
        if (r >= 1)
            up(B, r, pm, qm);
    }
    const float c_m = static_cast<float>(m_acc / H * (k * g));

    double v_acc = 0.0;
    for (uint32_t r = H; r-- > 0;) {
        // Row r - 1 must take in the smoothed row r now, because the loop below overwrites row r
        // with the deviation.
        if (r >= 1)
            down(B, r - 1, pm, qm);
        for (uint32_t i = 0; i < W; ++i) {
            B.at(i, r) = a * B.at(i, r) + c_m + b * A.at(i, r);
            B.at(i, r) = A.at(i, r) - B.at(i, r);
            C.at(i, r) = B.at(i, r) * B.at(i, r);
        }
        v_acc += RowMean(&C.at(0, r), W);
        std::vector<float> filtered(W);
        TwoSided(&C.at(0, r), filtered.data(), W, pv, qv);
        std::copy(filtered.begin(), filtered.end(), &C.at(0, r));
        if (r + 2 <= H)
            down(C, r, pv, qv);
    }
    const auto c_v = static_cast<float>(static_cast<double>(k * g) * (v_acc / H));

    std::vector<uint32_t> histogram(1000, 0);
    for (uint32_t r = 0; r < H; ++r) {
        // Likewise, row r + 1 needs the variance in row r before S replaces it.
        if (r + 2 <= H)
            up(C, r + 1, pv, qv);
        for (uint32_t i = 0; i < W; ++i) {
            const float D = B.at(i, r);
            const float S = std::sqrt(a * C.at(i, r) + c_v + b * D * D);
            C.at(i, r) = S;
            // Lowers t where S exceeds about 1, more so for bright pixels. With A = 0 and S >= 1.4
            // it falls to 0.7, and the power makes that about 0.64.
            float t = std::min(std::max(0.999999f, S), 1.4f);
            t = (t - 0.999999f) * -0.75f * dravik::ExpF(A.at(i, r)) + 0.999999f;
            t = std::min(std::max(t, 0.7f), 0.999999f);
            t = dravik::PowF(t, 1.24f);
            float z = D / (t * S);
            // A flat area can give 0 / 0. A clamp would let NaN through, so this comes first.
            if (!std::isfinite(z))
                z = 0.0f;
            z = std::clamp(z, -8.0f, 8.0f);
            const float sign = z > 0.0f ? 1.0f : -1.0f;
            // Equals z - z * |z| / 16, which maps 4 to 3 and 8 to 4. The slope reaches 0 at 8, so
            // the clamp to 8 keeps the curve from turning back.
            const float zp = z - 0.25f * z * 0.25f * sign * z;
            B.at(i, r) = zp;
            // Maps -4 to 4 onto 1000 bins of width 0.008; the upper end gives 1000 and is clamped
            // into bin 999.
            const float bin = (zp + 4.0f) * 125.0f;
            histogram[static_cast<size_t>(std::clamp(bin, 0.0f, 999.0f))] += 1;
        }
    }
    // Walks down from the top bin until about 0.1 % of the pixels, and at least one, are counted:
    // roughly 1000 of a million.
    const float n = std::max(1.0f, static_cast<float>(H) * static_cast<float>(W) * (1.0f - 0.999f));
    float sum = 0.0f;
    int32_t kbin = 999;
    for (; kbin > 0; --kbin) {
        sum += static_cast<float>(histogram[kbin]);
        if (sum >= n)
            break;
    }
    return {A, B, 0.008f * static_cast<float>(kbin - 1) - 4.0f};
}

Grid Stage2(const Grid& z_in, const Grid& F, const Params& p, float level)
{
    Grid z = z_in;
    // Leaves nothing above 0: with level 1, a value of 0.5 becomes -0.5 and 3 becomes 0.
    for (float& v : z.v)
        v = v - level < 0.0f ? v - level : 0.0f;
    const Grid qa_full = Downsample(Downsample(z));
    std::vector<Grid> L{qa_full};
    std::vector<Grid> U{qa_full};
    for (int32_t i = 0; i < p.lower_levels; ++i)
        L.push_back(Downsample(L.back()));
    for (int32_t i = 0; i < p.upper_levels; ++i)
        U.push_back(Downsample(U.back()));
    Lwg(L.back(), 0, 0, p.weight_b, 1.0f - p.weight_b);
    Grid& top = U.back();
    Lwg(top, 1, p.mode, p.weight_a, 1.0f - p.weight_a);
    // Must be measured before the minimum filter overwrites the grid. Adding m1 - m2 afterwards
    // restores the average that the maximum filter left.
    const float m1 = AverageExpLog(top);
    Lwg(top, 0, p.mode, p.weight_c, 1.0f - p.weight_c);
    const float m2 = AverageExpLog(top);
    for (float& v : top.v)
        v += m1 - m2;
    // Runs from the coarsest grid upwards. Each finer grid lends its size alone and its old
    // contents are replaced.
    for (size_t k = L.size() - 1; k >= 1; --k)
        L[k - 1] = Upsample(L[k], L[k - 1].w, L[k - 1].h);
    for (size_t k = U.size() - 1; k >= 1; --k)
        U[k - 1] = Upsample(U[k], U[k - 1].w, U[k - 1].h);

    const Grid& qa = L[0];
    const Grid& qb = U[0];
    // Four times the quarter size can exceed z: width 9 shrinks to 5 and 3, then grows to 12. The
    // gain loop reads the part that z covers.
    const Grid lo = Upsample(Upsample(qa, 2 * qa.w, 2 * qa.h), 4 * qa.w, 4 * qa.h);
    const Grid hi = Upsample(Upsample(qb, 2 * qb.w, 2 * qb.h), 4 * qb.w, 4 * qb.h);

    const auto snr = static_cast<double>(p.snr);
    const auto ln = [](double x) { return static_cast<float>(std::log(x)); };
    const float lnInv = ln(1.0 / snr);
    const float s = std::max(static_cast<float>(p.snr), 3300.0f);
    float t = (ln(s) - 8.0f) * 0.2f;
    t = t > 0.0f ? t : 0.0f;
    t = t < 0.999999f ? t : 0.999999f;
    // Moves from 0.1 towards 0.2 as t goes from 0 to 1. An snr of 10000 gives t of about 0.242 and
    // v of about 0.124.
    const float v = 0.2f * t + (0.999999f - t) * 0.1f;
    const float K = ln(s) + ln(snr) + ln(static_cast<double>(v * v * v));
    Grid gain(z.w, z.h);
    for (uint32_t y = 0; y < z.h; ++y)
        for (uint32_t x = 0; x < z.w; ++x)
            gain.at(x, y) = GainAt(lo.at(x, y), hi.at(x, y), z.at(x, y), F.at(x, y), lnInv, K);
    return gain;
}

} // namespace dravik_reference
