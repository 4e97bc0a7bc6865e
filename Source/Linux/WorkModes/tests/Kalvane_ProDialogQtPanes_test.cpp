// The full-control window's panes and toolbar as a user reads them, with
// the real controller: every pane's texts are the product's, the skin
// pane's library pop-up names its library, the logo opens the product's
// web page, and at 300 % the photo's edge meets the background cleanly.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QOpenGLWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "KVProMessages.h"
#include "WindowArtefacts.h"
#include "ZarvelPreviewView.h"
#include "ZarvelStringsTable.h"
#include "support/FakeOpener.h"
#include "support/ProWindowRun.h"
#include "support/WhatAUserSees.h"

namespace {

std::string ProductText(const char* key)
{
    static const ZarvelStringsTable table = ZarvelStringsTable::Load(KV_FILTER_STRINGS, true);
    return table.Find(key).value_or(std::string());
}

struct PaneCase {
    const char* modeButton;
    const char* instructionsKey;
};

TEST_F(ProWindowAsAUser, EveryPaneShowsTheProductsTextsAndNoKey)
{
    constexpr int kWidth = 900, kHeight = 600;
    const auto landscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, kWidth, kHeight); };
    const PaneCase panes[] = {{"ToneModeButton", "(STR_PRO_INFO_TONE)"},
                              {"ColorModeButton", "(STR_PRO_INFO_COLOR)"},
                              {"EpiblendModeButton", "(STR_PRO_INFO_EPIBLEND)"},
                              {"DetailModeButton", "(STR_PRO_INFO_DETAIL)"}};
    Run(kWidth, kHeight, landscape, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        for (const PaneCase& pane : panes) {
            SCOPED_TRACE(pane.modeButton);
            Click(window, pane.modeButton);
            QTest::qWait(200);
            SaveWindowArtefact(shown, pane.modeButton);
            ExpectNoTextKeys(shown);
            const std::string expected = ProductText(pane.instructionsKey);
            ASSERT_FALSE(expected.empty()) << "the product's table has " << pane.instructionsKey;
            const auto& instructions = OutletOf<QLabel>(window, "InstructionsLabel");
            EXPECT_EQ(instructions.text().toStdString(), expected);
        }
        Click(window, "CancelButton");
    });
}

TEST_F(ProWindowAsAUser, TheSkinPanesLibraryPopUpNamesTheSelectedLibrary)
{
    const auto patch = [](int, int, uint8_t rgb[3]) { std::copy(kSkin, kSkin + 3, rgb); };
    // The names of the skin-tone libraries, in the order of their numbers.
    const QString names[] = {"African", "Asian", "Caucasian", "Latin", "Middle Eastern", "All"};
    QString before;
    int selected = -1;
    QString chosen;
    Run(600, 400, patch, [&](Kalvane_ProDialogQt& window) {
        QWidget& shown = *window.Window();
        Click(window, "EpiblendModeButton");
        QWidget& preview = OutletOf(window, "PreviewView");
        QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(preview.width() / 4, preview.height() / 2));
        QTest::qWait(300);
        auto& library = OutletOf<QComboBox>(window, "EpiblendLibraryPopUpButton");
        before = library.currentText();
        selected = model->mCurrentPreviewData.mEpiblendData.mEthnicityLibrary;
        SaveWindowArtefact(shown, "library");
        ExpectNoTextKeys(shown);
        // The user picks another library from the pop-up.
        library.setFocus();
        QTest::keyClick(&library, selected < 5 ? Qt::Key_Down : Qt::Key_Up);
        QTest::qWait(200);
        chosen = library.currentText();
        SaveWindowArtefact(shown, "libraryChosen");
        Click(window, "CancelButton");
    });
    ASSERT_GE(selected, 0);
    ASSERT_LT(selected, 6);
    EXPECT_EQ(before, names[selected]);
    const int other = selected < 5 ? selected + 1 : 4;
    EXPECT_EQ(chosen, names[other]);
    EXPECT_EQ(model->mCurrentPreviewData.mEpiblendData.mEthnicityLibrary, other);
}

TEST_F(ProWindowAsAUser, TheLogoOpensTheProductsWebPage)
{
    FakeOpener opener(home.path());
    const auto landscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, 400, 300); };
    Run(400, 300, landscape, [&](Kalvane_ProDialogQt& window) {
        Click(window, "_logoButton");
        QTest::qWait(100);
        Click(window, "CancelButton");
    });
    const std::string page = ProductText("(STR_URL_LOGO)");
    ASSERT_FALSE(page.empty()) << "the product's table names the logo's page";
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{page});
}

// The presets pane's button for more presets opens the product's presets
// page in the user's browser.
TEST_F(ProWindowAsAUser, FindMoreOnlineOpensTheProductsPresetsPage)
{
    FakeOpener opener(home.path());
    const auto landscape = [](int x, int y, uint8_t rgb[3]) { Landscape(x, y, rgb, 400, 300); };
    QString title;
    bool inside = false;
    Run(400, 300, landscape, [&](Kalvane_ProDialogQt& window) {
        auto& button = OutletOf<QAbstractButton>(window, "_findMoreOnlineButton");
        title = button.text();
        QWidget& foot = OutletOf(window, "_presetsBottomMarginView");
        inside = foot.rect().contains(QRect(button.mapTo(&foot, QPoint(0, 0)), button.size()));
        SaveWindowArtefact(*window.Window());
        Click(window, "_findMoreOnlineButton");
        QTest::qWait(100);
        Click(window, "CancelButton");
    });
    EXPECT_EQ(title, "Find More Online…");
    EXPECT_TRUE(inside) << "the button lies on the presets pane's foot";
    const std::string page = ProductText("(STR_URL_FIND_MORE)");
    ASSERT_FALSE(page.empty()) << "the product's table names the presets page";
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{page});
}

// A photo of one colour at 300 % in the split modes: the Current side
// shows the photo's columns three times over up to its right edge, and
// the column beside that edge is background, whatever the width's
// rounding.
struct EdgeCase {
    const char* name;
    const char* viewMode;
    int width;
};

constexpr uint8_t kPhotoColour[3] = {230, 40, 30};

bool IsPhotoColour(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// The runs of the photo's colour along a row, from x on: [first, last].
std::vector<std::pair<int, int>> PhotoRuns(const QImage& pixels, int row, int from)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = from; x < pixels.width(); ++x) {
        if (!IsPhotoColour(pixels.pixel(x, row)))
            continue;
        if (runs.empty() || runs.back().second != x - 1)
            runs.push_back({x, x});
        else
            runs.back().second = x;
    }
    return runs;
}

TEST_F(ProWindowAsAUser, At300PercentTheColumnBesideThePhotosRightEdgeIsBackground)
{
    const EdgeCase cases[] = {{"side by side, odd width", "SbSH", 101},
                              {"side by side, even width", "SbSH", 100},
                              {"split, odd width", "SplH", 107}};
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(edge.name);
        const auto plain = [](int, int, uint8_t rgb[3]) { std::copy(kPhotoColour, kPhotoColour + 3, rgb); };
        std::vector<std::pair<int, int>> runs;
        int rightEdge = 0;
        int sideStart = 0;
        Run(edge.width, 61, plain, [&](Kalvane_ProDialogQt& window) {
            window.handleMenuCommand(edge.viewMode);
            window.handleMenuCommand("APix");
            window.handleMenuCommand("Zin ");
            window.handleMenuCommand("Zin ");
            QTest::qWait(300);
            const ZarvelPreviewView& view = controller->PreviewView();
            EXPECT_FLOAT_EQ(view.Magnification(), 3.0f);
            auto& preview = OutletOf<QOpenGLWidget>(window, "PreviewView");
            const QImage pixels = preview.grabFramebuffer();
            SaveWindowArtefact(pixels, QString(edge.viewMode) + "-" + QString::number(edge.width));
            // The Current side: the right viewport, or the right half of
            // the one viewport; the photo lies at the view's origin in it.
            const ZarvelViewportManager& viewports = view.Viewports();
            int viewportX = 0;
            for (int index = 0; index < viewports.GetViewportCount(); ++index)
                viewportX = std::max(viewportX, viewports.GetViewportParams(viewports.GetViewportByIdx(index))->x);
            VPoint origin{};
            view.GetDrawOrigin(&origin);
            rightEdge = viewportX + origin.h + 3 * edge.width; // first column past the photo
            sideStart = std::max(viewportX, pixels.width() / 2);
            runs = PhotoRuns(pixels, pixels.height() / 2, sideStart);
            Click(window, "CancelButton");
        });
        ASSERT_EQ(runs.size(), 1u) << "one span of the photo on the Current side";
        EXPECT_EQ(runs[0].second, rightEdge - 1) << "the photo ends at its edge";
        if (edge.viewMode == std::string("SbSH")) {
            EXPECT_EQ(runs[0].second - runs[0].first + 1, 3 * edge.width) << "three columns a photo column";
        }
    }
}

} // namespace
