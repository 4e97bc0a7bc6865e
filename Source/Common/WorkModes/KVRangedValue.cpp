/*
 * Holds a number within a range and turns it into whole-number text for a label.
 */
#include "KVRangedValue.h"

#include <cmath>
#include <limits>

void KVRangedValue::SetRange(double minimum, double maximum)
{
    m_min = minimum;
    // An empty or reversed range becomes one unit wide: SetRange(5, 5) gives 5 to 6.
    m_max = minimum >= maximum ? minimum + 1.0 : maximum;
    m_value = Clamp(m_value);
}

bool KVRangedValue::SetValue(double value)
{
    const double previous = m_value;
    m_value = Clamp(value);
    return !(m_value == previous);
}

double KVRangedValue::Clamp(double value) const
{
    if (value < m_min)
        return m_min;
    if (value > m_max)
        return m_max;
    return value;
}

int KVTruncatedInt(double value)
{
    // NaN and values beyond int are settled before the cast, which is undefined for them; 2.9
    // gives 2 and -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

std::string KVValueLabelText(double value)
{
    return std::to_string(KVTruncatedInt(value));
}
