/*
 * Passes showing, hiding and pictures on to the wrapped label, and does nothing while there is
 * none; a picture is decoded before the label is touched.
 */
#include "ZarvelNativeImageView.h"

#include <QPixmap>

void ZarvelNativeImageView::Show()
{
    if (m_control != nullptr)
        m_control->show();
}

void ZarvelNativeImageView::Hide()
{
    if (m_control != nullptr)
        m_control->hide();
}

int ZarvelNativeImageView::SetImageWithData(const std::vector<uint8_t>& data)
{
    if (m_control == nullptr || data.empty())
        return 0;
    QPixmap image;
    if (image.loadFromData(data.data(), static_cast<uint>(data.size())))
        m_control->setPixmap(image);
    return 0;
}
