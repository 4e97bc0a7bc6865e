/*
 * Sets a toolbar button's images and its selected, enabled and visible states.
 */
#include "ZarvelNativeToolbarButton.h"

#include <QIcon>

void ZarvelNativeToolbarButton::UseCustomImages(const QPixmap& image, const QPixmap& selectedImage)
{
    m_image = image;
    m_selectedImage = selectedImage;
    if (m_control != nullptr) {
        QIcon icon(m_image);
        // Qt draws the On image while the button is checked, so Selected switches images without a
        // new icon.
        icon.addPixmap(m_selectedImage, QIcon::Normal, QIcon::On);
        m_control->setIcon(icon);
    }
}

void ZarvelNativeToolbarButton::Selected(bool on)
{
    m_selected = on;
    if (m_control != nullptr) {
        // Qt ignores setChecked on a button that is not checkable.
        m_control->setCheckable(true);
        m_control->setChecked(on);
    }
}

void ZarvelNativeToolbarButton::Enabled(bool enabled)
{
    if (m_control != nullptr)
        m_control->setEnabled(enabled);
}
bool ZarvelNativeToolbarButton::Enabled() const { return m_control != nullptr && m_control->isEnabled(); }

void ZarvelNativeToolbarButton::Show(bool show)
{
    if (m_control != nullptr)
        m_control->setVisible(show);
}
// isVisible would also be false while the parent window is not shown; isHidden reflects the
// button's own setting.
bool ZarvelNativeToolbarButton::Show() const { return m_control != nullptr && !m_control->isHidden(); }
