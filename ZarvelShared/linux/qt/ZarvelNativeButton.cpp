/*
 * Gives a Qt button its title, its pressed look and an icon picked by number from an image list.
 */
#include "ZarvelNativeButton.h"

#include <QIcon>
#include <QVariant>

#include "ZarvelImageList.h"

void ZarvelNativeButton::Init(QAbstractButton* button, ZarvelImageList* images)
{
    ZarvelNativeCheckBox::Init(button);
    m_imageList = images;
}

void ZarvelNativeButton::Highlight(bool on)
{
    if (m_control != nullptr)
        m_control->setDown(on);
}

void ZarvelNativeButton::SetImageIndex(int index)
{
    if (m_control == nullptr)
        return;
    // Kept on the control itself, so GetImageIndex returns the number even when the list has no
    // image for it.
    m_control->setProperty(kTagProperty, index);
    const QPixmap* image = m_imageList != nullptr ? m_imageList->ImageForIndex(index) : nullptr;
    // A number without an image removes the old icon.
    m_control->setIcon(image != nullptr ? QIcon(*image) : QIcon());
}

int ZarvelNativeButton::GetImageIndex() const
{
    // A property that was not set converts to 0.
    return m_control != nullptr ? m_control->property(kTagProperty).toInt() : 0;
}

void ZarvelNativeButton::SetTitle(const char* text)
{
    if (m_control != nullptr && text != nullptr)
        m_control->setText(QString::fromUtf8(text));
}

int ZarvelNativeButton::GetImageListCount() const { return m_imageList != nullptr ? m_imageList->Count() : 0; }
