/*
 * Checks what a user types into number and name fields, one partial text at a time, and turns
 * values into text to show. The two formatter classes also remember state: an accepted text
 * updates the stored value, and a refused one leaves it as it was. Empty text is accepted
 * throughout, so a field can be cleared before a new entry.
 */
#include "Kalvane_BatchFormatters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kSerialNumberMaxDigits = 8;
constexpr size_t kNamingTextMaxLength = 32;

bool AllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool KVBatchSerialNumberAccepts(const std::string& partial)
{
    return partial.size() <= kSerialNumberMaxDigits && AllDigits(partial);
}

bool KVBatchNamingTextAccepts(const std::string& partial) { return partial.size() <= kNamingTextMaxLength; }

bool Kalvane_BatchJpegQualityFormatter::Accepts(const std::string& partial)
{
    if (!AllDigits(partial))
        return false;
    int number = 0;
    for (const char c : partial) {
        number = number * 10 + (c - '0');
        // Checked after each digit, so a long text is refused at the first excess. Leading zeros
        // pass, as "007" counts as 7.
        if (number > kMaxQuality)
            return false;
    }
    if (!partial.empty())
        m_quality = number;
    return true;
}

std::string Kalvane_BatchJpegQualityFormatter::Show(int quality)
{
    m_quality = std::clamp(quality, 0, kMaxQuality);
    return std::to_string(m_quality);
}

bool Kalvane_BatchResizeFormatter::Accepts(const std::string& partial)
{
    int separators = 0;
    std::string readable;
    for (const char c : partial) {
        if (c == m_separator) {
            if (m_isInt || ++separators > 1)
                return false;
            readable += '.';
        } else if (c >= '0' && c <= '9') {
            readable += c;
        } else {
            return false;
        }
    }
    m_string = partial;
    m_value = readable.empty() ? 0.0 : std::strtod(readable.c_str(), nullptr);
    return true;
}

double Kalvane_BatchResizeFormatter::Value() const { return m_isInt ? std::round(m_value) : m_value; }

std::string Kalvane_BatchResizeFormatter::Show(double value)
{
    // While the value still matches what was typed, the typed text is kept, so "12.50" does not
    // turn into "12.500".
    if (!m_string.empty() && std::fabs(m_value - value) <= 1e-9)
        return m_string;
    m_value = value;
    char text[64];
    // 12.5 shows with three decimals, while 12.0004 is under the limit and shows as "12".
    if (value - std::trunc(value) >= 0.001) {
        std::snprintf(text, sizeof text, "%.3f", value);
        for (char& c : text)
            if (c == '.')
                c = m_separator;
    } else {
        std::snprintf(text, sizeof text, "%.0f", std::trunc(value));
    }
    m_string = text;
    return m_string;
}
