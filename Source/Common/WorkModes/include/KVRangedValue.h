#pragma once

#include <string>

// One value of a preview control with the range it is kept in.
class KVRangedValue {
public:
    KVRangedValue(double minimum, double maximum, double value) : m_min(minimum), m_max(maximum), m_value(value) {}

    // A range that is empty or reversed becomes minimum .. minimum + 1; the
    // value is then clamped into the range.
    void SetRange(double minimum, double maximum);
    // Stores the value clamped into the range; true when the stored value
    // differs from the one before (a NaN on either side always does).
    bool SetValue(double value);

    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Value() const { return m_value; }
    double Clamp(double value) const;
    // Where the value lies on a line from start (the minimum) over length
    // (the maximum).
    double Along(double start, double length) const { return start + (m_value - m_min) * (length / (m_max - m_min)); }

private:
    double m_min;
    double m_max;
    double m_value;
};

// A value truncated toward zero, saturated to the range of int; 0 for NaN.
int KVTruncatedInt(double value);
// The decimal text of the truncated value, as the controls label it.
std::string KVValueLabelText(double value);
