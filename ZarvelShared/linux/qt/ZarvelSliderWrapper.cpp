/*
 * Gives callers whole, unsigned numbers for a slider control that works in floating point. Every
 * method checks m_control first: without a control the setters do nothing, the numbers read as 0
 * and both flags as false.
 */
#include "ZarvelSliderWrapper.h"

void ZarvelSliderWrapper::Min(unsigned long minimum)
{
    if (m_control != nullptr)
        m_control->SetMinValue(static_cast<double>(minimum));
}

unsigned long ZarvelSliderWrapper::Min() const
{
    // The fraction is cut here, not rounded as in Max and Value: 2.9 reads as 2.
    return m_control != nullptr ? static_cast<unsigned long>(m_control->MinValue()) : 0;
}

void ZarvelSliderWrapper::Max(unsigned long maximum)
{
    if (m_control != nullptr)
        m_control->SetMaxValue(static_cast<double>(maximum));
}

unsigned long ZarvelSliderWrapper::Max() const
{
    // Adding 0.5 before the cut rounds to the nearest whole number: 9.6 becomes 10.1 and reads as
    // 10.
    return m_control != nullptr ? static_cast<unsigned long>(static_cast<float>(m_control->MaxValue()) + 0.5f) : 0;
}

void ZarvelSliderWrapper::Value(unsigned long value)
{
    // A float holds every whole number exactly only up to 16777216; larger values may shift
    // slightly.
    if (m_control != nullptr)
        m_control->SetFloatValue(static_cast<float>(value));
}

unsigned long ZarvelSliderWrapper::Value() const
{
    return m_control != nullptr ? static_cast<unsigned long>(static_cast<float>(m_control->FloatValue()) + 0.5f) : 0;
}

void ZarvelSliderWrapper::Enable(bool enabled)
{
    if (m_control != nullptr)
        m_control->SetControlEnabled(enabled);
}
bool ZarvelSliderWrapper::IsEnabled() const { return m_control != nullptr && m_control->IsControlEnabled(); }
void ZarvelSliderWrapper::SetHidden(bool hidden)
{
    if (m_control != nullptr)
        m_control->SetControlHidden(hidden);
}
bool ZarvelSliderWrapper::IsHidden() const { return m_control != nullptr && m_control->IsControlHidden(); }
