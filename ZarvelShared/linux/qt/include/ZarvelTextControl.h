#pragma once

#include <QString>

#include <string>

#include "ZarvelNumberText.h"
#include "ZarvelWrappedControl.h"

// What the text fields and labels share: enabling, and their text as
// UTF-8 or as a number (shown by ZarvelNumberText, read back as a float;
// integers truncated toward zero). Control: a widget with text() and
// setText(), a QLineEdit or a QLabel.
template <typename Control>
class ZarvelTextControl : public ZarvelWrappedControl<Control> {
public:
    void Enabled(bool enabled)
    {
        if (this->m_control != nullptr)
            this->m_control->setEnabled(enabled);
    }
    bool Enabled() const { return this->m_control != nullptr && this->m_control->isEnabled(); }
    // Null is ignored.
    void StringValue(const char* text)
    {
        if (this->m_control != nullptr && text != nullptr)
            this->m_control->setText(QString::fromUtf8(text));
    }
    void StringValue(const std::string& text) { StringValue(text.c_str()); }
    // Empty text without a control.
    std::string StringValue() const
    {
        return this->m_control != nullptr ? this->m_control->text().toStdString() : std::string();
    }
    void IntValue(long value) { FloatValue(static_cast<float>(value)); }
    long IntValue() const { return static_cast<long>(FloatValue()); }
    float FloatValue() const { return this->m_control != nullptr ? this->m_control->text().toFloat() : 0.0f; }
    void FloatValue(float value) { StringValue(ZarvelNumberText(value)); }
};
