/*
 * Passes the checked and enabled states to a Qt button; without a control the setters do nothing
 * and the getters answer false.
 */
#include "ZarvelNativeCheckBox.h"

void ZarvelNativeCheckBox::Selected(bool on)
{
    if (m_control != nullptr)
        m_control->setChecked(on);
}
bool ZarvelNativeCheckBox::Selected() const { return m_control != nullptr && m_control->isChecked(); }
void ZarvelNativeCheckBox::Enabled(bool enabled)
{
    if (m_control != nullptr)
        m_control->setEnabled(enabled);
}
bool ZarvelNativeCheckBox::Enabled() const { return m_control != nullptr && m_control->isEnabled(); }
