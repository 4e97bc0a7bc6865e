/*
 * Adds text access, appending and removal of items to the pop-up button.
 */
#include "ZarvelPopUpButtonWrapper.h"

void ZarvelPopUpButtonWrapper::SetItemTextAtIndex(const char* text, int index)
{
    if (m_control == nullptr || text == nullptr)
        return;
    // In a box of three items, index 10 appends a fourth. A negative index goes to the base class,
    // which ignores it.
    if (index < m_control->count())
        ZarvelNativePopUpButton::SetItemTextAtIndex(text, index);
    else
        m_control->addItem(QString::fromUtf8(text));
}

std::string ZarvelPopUpButtonWrapper::GetSelectedItemText() const
{
    return m_control != nullptr ? m_control->currentText().toStdString() : std::string();
}

void ZarvelPopUpButtonWrapper::Clear()
{
    if (m_control != nullptr)
        m_control->clear();
}

void ZarvelPopUpButtonWrapper::RemoveItemAtIndex(int index)
{
    if (m_control != nullptr)
        m_control->removeItem(index);
}
