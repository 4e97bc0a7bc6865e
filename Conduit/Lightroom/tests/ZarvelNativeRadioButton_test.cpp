/*
 * Drives the radio button and image view wrappers over real Qt widgets, then checks the outcome on
 * the wrapper and on the widget behind it. The tests call QtTestApp() before they build a widget,
 * because Qt needs an application object first, and bind a wrapper with Init before using it,
 * except for the one left unbound on purpose.
 */
#include "ZarvelNativeRadioButton.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "QtTestApp.h"
#include "ZarvelImageList.h"
#include "ZarvelNativeImageView.h"

namespace {

TEST(ZarvelNativeRadioButton, TurningACellOnTurnsItsGroupOff)
{
    QtTestApp();
    QWidget group;
    auto* first = new QRadioButton("first", &group);
    // Radio buttons with the same parent exclude one another in Qt, so turning second on is what
    // turns first off.
    auto* second = new QRadioButton("second", &group);
    ZarvelNativeRadioButton firstCell, secondCell;
    firstCell.Init(first, nullptr);
    secondCell.Init(second, nullptr);
    firstCell.Selected(true);
    EXPECT_TRUE(firstCell.Selected());
    secondCell.Selected(true);
    EXPECT_TRUE(secondCell.Selected());
    EXPECT_FALSE(firstCell.Selected());
    secondCell.Enabled(false);
    EXPECT_FALSE(secondCell.Enabled());
    EXPECT_FALSE(second->isEnabled());
}

TEST(ZarvelNativeRadioButton, AnIndexNoImageCarriesSetsTheTagAndNoImage)
{
    QtTestApp();
    QRadioButton cell("cell");
    ZarvelImageList images; // no bundle: nothing is ever added
    images.AddImage(3, "missing");
    ZarvelNativeRadioButton wrapper;
    wrapper.Init(&cell, &images);
    // The list holds no image for 7, yet the index must read back as given while the icon stays
    // null.
    wrapper.SetImageIndex(7);
    EXPECT_EQ(wrapper.GetImageIndex(), 7);
    EXPECT_TRUE(cell.icon().isNull());
    EXPECT_EQ(wrapper.GetImageListCount(), 0);
    // Without Init there is no button and no list, and the getters must still answer false and 0.
    ZarvelNativeRadioButton unbound;
    EXPECT_FALSE(unbound.Selected());
    EXPECT_EQ(unbound.GetImageListCount(), 0);
}

TEST(ZarvelNativeImageView, DataQtCanReadBecomesThePictureAndOtherDataChangesNothing)
{
    QtTestApp();
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    QLabel label;
    ZarvelNativeImageView view;
    view.Init(&label);
    EXPECT_EQ(view.SetImageWithData({png.begin(), png.end()}), 0);
    ASSERT_EQ(label.pixmap().size(), QSize(4, 3));
    EXPECT_EQ(label.pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
    // The return value is 0 for readable and unreadable data alike, so the pixmap's size is what
    // shows that the 4 by 3 picture stayed.
    EXPECT_EQ(view.SetImageWithData({'n', 'o', 't'}), 0);
    EXPECT_EQ(label.pixmap().size(), QSize(4, 3));
    EXPECT_EQ(view.SetImageWithData({}), 0);
    EXPECT_EQ(label.pixmap().size(), QSize(4, 3));
    view.Show();
    EXPECT_FALSE(label.isHidden());
    view.Hide();
    EXPECT_TRUE(label.isHidden());
}

} // namespace
