/*
 * Each setter stores what it is given and then adds one line to the call record, even when nothing
 * changed; number and text are kept in step.
 */
#include "ZarvelHeadlessControl.h"

#include <cstdlib>

void ZarvelHeadlessControl::SetValue(long value)
{
    m_value = value;
    m_text = std::to_string(value);
    m_calls.push_back("value " + m_text);
}

void ZarvelHeadlessControl::SetText(const std::string& text)
{
    m_text = text;
    // Reads the leading integer: "12px" gives 12 and "abc" gives 0, while the text stays as given.
    m_value = std::strtol(text.c_str(), nullptr, 10);
    m_calls.push_back("text " + text);
}

void ZarvelHeadlessControl::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    m_calls.push_back(enabled ? "enabled 1" : "enabled 0");
}

void ZarvelHeadlessControl::SetHidden(bool hidden)
{
    m_hidden = hidden;
    m_calls.push_back(hidden ? "hidden 1" : "hidden 0");
}

void ZarvelHeadlessControl::SetRange(long minimum, long maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_calls.push_back("range " + std::to_string(minimum) + " " + std::to_string(maximum));
}
