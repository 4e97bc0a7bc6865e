// The HUD panel's frame: its content placed below the title bar, the close
// button by the style mask, the title bar and the resize indicators drawn
// only when the mask asks for them, and the rounded corners left clear.
#include "Kalvane_LmHUDWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>

#include "QtTestApp.h"
#include "WindowArtefacts.h"

namespace {

// A panel as an interface file leaves it: 120 x 60 of content with one
// label at (8, 8), the style mask as the file's dynamic property.
std::unique_ptr<Kalvane_LmHUDWindow> MadeHUDPanel(int styleMask)
{
    auto panel = std::make_unique<Kalvane_LmHUDWindow>();
    panel->resize(120, 60);
    panel->setWindowTitle("Color");
    panel->setProperty("styleMask", styleMask);
    auto* label = new QLabel("R 1 G 2 B 3", panel.get());
    label->setObjectName("content");
    label->move(8, 8);
    QImage close(13, 13, QImage::Format_ARGB32);
    close.fill(Qt::red);
    panel->AwakeFromUi(close);
    return panel;
}

QImage RenderedHUD(Kalvane_LmHUDWindow& panel)
{
    QImage image(panel.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

struct HUDMaskCase {
    const char* name;
    int styleMask;
    bool closeButton;
    bool titleBar;
    bool resizeIndicators;
};

TEST(HUDWindow, TheStyleMaskChoosesTheFramesParts)
{
    QtTestApp();
    const HUDMaskCase cases[] = {
        {"titled and closable", Kalvane_LmHUDWindow::kTitled | Kalvane_LmHUDWindow::kClosable, true, true, false},
        {"titled only", Kalvane_LmHUDWindow::kTitled, false, true, false},
        {"untitled, resizable", Kalvane_LmHUDWindow::kResizable, false, false, true},
        {"everything", Kalvane_LmHUDWindow::kTitled | Kalvane_LmHUDWindow::kClosable | Kalvane_LmHUDWindow::kResizable,
         true, true, true},
    };
    for (const HUDMaskCase& hud : cases) {
        SCOPED_TRACE(hud.name);
        auto panel = MadeHUDPanel(hud.styleMask);
        // The frame is the content grown by 1 left and right and by the
        // title bar, whatever the mask.
        EXPECT_EQ(panel->size(), QSize(122, 79));
        EXPECT_EQ(panel->findChild<QLabel*>("content")->pos(), QPoint(9, 27));
        EXPECT_EQ(panel->CloseButton() != nullptr, hud.closeButton);
        if (panel->CloseButton() != nullptr) {
            EXPECT_EQ(panel->CloseButton()->geometry(), QRect(3, 3, 13, 13));
            panel->resize(200, 150);
            EXPECT_EQ(panel->CloseButton()->geometry(), QRect(3, 3, 13, 13)) << "after a resize";
            panel->resize(122, 79);
        }
        const QImage drawn = RenderedHUD(*panel);
        EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0) << "a rounded corner stays clear";
        EXPECT_EQ(qAlpha(drawn.pixel(121, 78)), 0);
        const QRgb body = drawn.pixel(60, 70);
        EXPECT_EQ(qAlpha(body), 213);
        const QRgb bar = drawn.pixel(110, 2);
        EXPECT_EQ(qGray(bar) > qGray(body), hud.titleBar) << "the title bar is lighter than the body";
        // The longest indicator line runs from (width - 3, height - 13) to
        // (width - 14, height - 3): look round its middle.
        int lightest = 0;
        for (int y = 69; y <= 73; ++y)
            for (int x = 111; x <= 115; ++x)
                lightest = std::max(lightest, qGray(drawn.pixel(x, y)));
        EXPECT_EQ(lightest > qGray(body) + 40, hud.resizeIndicators);
    }
}

TEST(HUDWindow, ItsCloseButtonHidesThePanelWhichCanBeShownAgain)
{
    QtTestApp();
    auto panel = MadeHUDPanel(Kalvane_LmHUDWindow::kTitled | Kalvane_LmHUDWindow::kClosable);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "it floats";
    SaveWindowArtefact(*panel, "HUDPanel");
    QTest::mouseClick(panel->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    panel->show();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NE(panel->findChild<QLabel*>("content"), nullptr) << "its content is kept";
}

TEST(HUDWindow, ContentAndFrameRectanglesConvert)
{
    const QRect frame(10, 20, 122, 79);
    EXPECT_EQ(Kalvane_LmHUDWindow::ContentRectForFrameRect(frame), QRect(11, 39, 120, 60));
    EXPECT_EQ(Kalvane_LmHUDWindow::FrameRectForContentRect(QRect(11, 39, 120, 60)), frame);
}

} // namespace
