#pragma once

#include <string>
#include <vector>

#include "ZarvelControl.h"
#include "ZarvelExport.h"

// A control without a display (tests, silent runs): it keeps what it is
// given and records every call that changes it, in order ("value 5",
// "text abc", "enabled 0", "range 0 100"). A number given to it also
// becomes its text, and a text its number, as a text field shows them.
class ZARVEL_EXPORT ZarvelHeadlessControl final : public ZarvelControl {
public:
    void SetValue(long value) override;
    long Value() const override { return m_value; }
    void SetText(const std::string& text) override;
    std::string Text() const override { return m_text; }
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    void SetHidden(bool hidden) override;
    bool IsHidden() const override { return m_hidden; }
    void SetRange(long minimum, long maximum) override;

    long Minimum() const { return m_minimum; }
    long Maximum() const { return m_maximum; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    long m_value = 0;
    std::string m_text;
    bool m_enabled = true;
    bool m_hidden = false;
    long m_minimum = 0;
    long m_maximum = 0;
    std::vector<std::string> m_calls;
};
