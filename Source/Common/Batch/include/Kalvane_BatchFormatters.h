#pragma once

#include <string>

// What the batch dialog's fields accept while they are typed, and how
// their numbers are shown.

// Serial number: up to 8 digits.
bool KVBatchSerialNumberAccepts(const std::string& partial);
// Naming text: up to 32 characters of any kind.
bool KVBatchNamingTextAccepts(const std::string& partial);

// JPEG quality 0 to 12: digits whose number never exceeds 12 (012 passes,
// 13 does not). An emptied field keeps the last quality.
class Kalvane_BatchJpegQualityFormatter {
public:
    static constexpr int kMaxQuality = 12;

    bool Accepts(const std::string& partial);
    int Quality() const { return m_quality; }
    std::string Show(int quality);

private:
    int m_quality = 0;
};

// A size or resolution field. In integer mode (percent and pixels) no
// decimal separator is accepted; the user's own typing is shown again as
// long as the value is the one it gave.
class Kalvane_BatchResizeFormatter {
public:
    explicit Kalvane_BatchResizeFormatter(char decimalSeparator = '.') : m_separator(decimalSeparator) {}

    // Units 0 and 1 (percent, pixels) are whole numbers.
    void SetUnit(int unit) { m_isInt = unit == 0 || unit == 1; }
    bool IsInt() const { return m_isInt; }
    bool Accepts(const std::string& partial);
    // The value typed (rounded in integer mode).
    double Value() const;
    std::string Show(double value);

private:
    char m_separator;
    bool m_isInt = false;
    double m_value = 0;
    std::string m_string;
};
