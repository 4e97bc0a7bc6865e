/*
 * Checks the skinned scrollers and the list views, partly by geometry and partly by reading pixels
 * from a grabbed image. Fixed row heights let the tests work out where a row lies and how high the
 * content is. The last test joins several classes: the list measures its rows and asks its pane
 * for more room, the pane grows and moves its bottom view, and the stack shifts the pane below.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "WindowArtefacts.h"
#include "ZVWCollapsibleView.h"
#include "ZVWListViews.h"
#include "ZVWScroller.h"
#include "ZVWSkin.h"
#include "ZVWTestApp.h"

namespace {

// Rows of a fixed height, so the content height is known.
class FixedRows : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // Answers the size hint itself for every index, so fonts and styles have no say in the row
    // height; other roles go to the base class. Ten rows then make a content height of 200.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(100, 20);
        return QStandardItemModel::data(index, role);
    }
};

// Two categories of three presets each.
void FillPresets(QStandardItemModel& model)
{
    // The model owns the categories and each category its presets, so nothing is deleted here.
    // Presets are numbered from 1 but rows from 0: row 1 under the first category is "Portraits
    // 2".
    for (const char* category : {"Portraits", "Landscapes"}) {
        auto* item = new QStandardItem(category);
        for (int i = 1; i <= 3; ++i)
            item->appendRow(new QStandardItem(QString("%1 %2").arg(category).arg(i)));
        model.appendRow(item);
    }
}

} // namespace

TEST(ZVWScroller, ElevenPointsAcrossAndOnlyTheGutterWhenDisabled)
{
    ZVWTestApp();
    ZVWScroller vertical(Qt::Vertical);
    EXPECT_EQ(vertical.sizeHint().width(), 11);
    ZVWScroller horizontal(Qt::Horizontal);
    EXPECT_EQ(horizontal.sizeHint().height(), 11);
    // A knob needs something to scroll: a range above zero, and a page step that gives the knob
    // its share of the track.
    vertical.setRange(0, 100);
    vertical.setPageStep(20);
    vertical.resize(11, 200);
    EXPECT_TRUE(vertical.ShowsKnob());
    const QImage enabled = vertical.grab().toImage();
    // Taken while the scroller is still enabled, so that both images are compared at the very same
    // pixel.
    const QPoint knobCentre = vertical.KnobRect().center();
    EXPECT_GT(qGray(enabled.pixel(knobCentre)), 60) << "the light knob";
    vertical.setEnabled(false);
    const QImage disabled = vertical.grab().toImage();
    EXPECT_EQ(qGray(disabled.pixel(knobCentre)), 0) << "only the black gutter";
}

TEST(ZVWScroller, KnobCapsAndFillGeometry)
{
    // The slices come in the order first cap, fill, last cap. The last one starts where the fill
    // ends, at 10 + 6 + 18 = 34.
    const auto slices = ZVWScroller::KnobSlices(QRectF(10, 0, 30, 11), QSizeF(6, 11), QSizeF(6, 11), Qt::Horizontal);
    EXPECT_EQ(slices[0], QRectF(10, 0, 6, 11));
    EXPECT_EQ(slices[1], QRectF(16, 0, 18, 11)) << "30 wide with caps of 6: a fill of 18";
    EXPECT_EQ(slices[2], QRectF(34, 0, 6, 11));
    // Along the knob the fill is 40 - 6 - 6 = 28 and the last cap starts at 20 + 6 + 28 = 54.
    // Across it the images keep their width of 11 and move in by (15 - 11) / 2 = 2.
    const auto tall = ZVWScroller::KnobSlices(QRectF(0, 20, 15, 40), QSizeF(11, 6), QSizeF(11, 6), Qt::Vertical);
    EXPECT_EQ(tall[0], QRectF(2, 20, 11, 6)) << "a wider knob centres the images";
    EXPECT_EQ(tall[1], QRectF(2, 26, 11, 28));
    EXPECT_EQ(tall[2], QRectF(2, 54, 11, 6));
}

TEST(ZVWScrollView, BothScrollersAreSkinned)
{
    ZVWTestApp();
    ZVWScrollView view;
    EXPECT_NE(qobject_cast<ZVWScroller*>(view.verticalScrollBar()), nullptr);
    EXPECT_NE(qobject_cast<ZVWScroller*>(view.horizontalScrollBar()), nullptr);
}

TEST(ZVWListView, OnlyTheCurrentSelectedRowIsDrawnSelected)
{
    ZVWTestApp();
    FixedRows model;
    for (int i = 0; i < 8; ++i)
        model.appendRow(new QStandardItem(QString("Row %1").arg(i)));
    ZVWListView list;
    list.setModel(&model);
    // With rows 20 high, the middle of row n is at y = n * 20 + 10, which the pixel checks below
    // use.
    list.verticalHeader()->setDefaultSectionSize(20);
    // Multiple selection keeps row 2 selected when row 5 is added. Row 5 is selected last and so
    // becomes the current row, the only one drawn as selected.
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    list.selectRow(2);
    list.selectRow(5);
    ASSERT_TRUE(ZVWShown(list, QSize(200, 170)));
    EXPECT_EQ(ZVWListLook::SelectedIndex(list).row(), 5);
    const QImage shown = list.grab().toImage();
    // Far enough to the right of the short row texts to hit only the background.
    const int x = 150;
    EXPECT_EQ(QColor(shown.pixel(x, 5 * 20 + 10)), ZVWSkin::Grey(142));
    EXPECT_EQ(QColor(shown.pixel(x, 2 * 20 + 10)), ZVWSkin::Grey(78)) << "row 2 is selected but not drawn so";
    EXPECT_NE(QColor(shown.pixel(x, 20)), ZVWSkin::Grey(78)) << "the separator under row 0";
    SaveWindowArtefact(list);
}

// The separators' half-point width stays with them: the next line drawn
// with the same painter keeps its own width.
TEST(ZVWListLook, SeparatorLeavesThePainterAsItFoundIt)
{
    QImage image = ZVWBlankImage(50, 50);
    QPainter painter(&image);
    // A known pen to compare with: both draw calls must hand the painter back with this width and
    // colour, and with antialiasing still off.
    painter.setPen(QPen(Qt::white, 1));
    ZVWListLook::DrawSeparator(painter, QRect(0, 0, 50, 20));
    ZVWListLook::DrawSelection(painter, QRect(0, 20, 50, 20));
    EXPECT_EQ(painter.pen().widthF(), 1.0);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::white));
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
}

TEST(ZVWHierListView, RightClicksSelectTheRowAndOnlyPresetRowsShowTheMenu)
{
    ZVWTestApp();
    QStandardItemModel model;
    FillPresets(model);
    ZVWHierListView list;
    list.setModel(&model);
    list.expandAll();
    QMenu menu;
    menu.addAction("Delete preset");
    list.SetContextMenu(&menu);
    ASSERT_TRUE(ZVWShown(list, QSize(200, 300)));
    QSignalSpy cleared(&list, &ZVWHierListView::mouseRectsCleared);
    const QModelIndex category = model.index(0, 0);
    const QModelIndex preset = model.index(1, 0, category);
    // A category gives no menu, yet the right click still makes it the current row.
    EXPECT_EQ(list.MenuForPosition(list.visualRect(category).center()), nullptr);
    EXPECT_EQ(list.currentIndex(), category);
    EXPECT_EQ(list.MenuForPosition(list.visualRect(preset).center()), &menu);
    EXPECT_EQ(list.selectionModel()->selectedRows(), QModelIndexList{preset}) << "replaced, not extended";
    // One signal for each of the two right clicks on rows so far.
    EXPECT_EQ(cleared.count(), 2);
    EXPECT_EQ(list.MenuForPosition(QPoint(10, 290)), nullptr) << "empty space";
    // A click on empty space leaves the earlier selection as it was.
    EXPECT_EQ(list.selectionModel()->selectedRows(), QModelIndexList{preset});
    QContextMenuEvent click(QContextMenuEvent::Mouse, list.visualRect(preset).center(),
                            list.viewport()->mapToGlobal(list.visualRect(preset).center()));
    // Sent to the viewport, where a scroll area receives its mouse and context menu events. The
    // call returns while the menu is open, so the menu must be shown without waiting for a choice.
    QApplication::sendEvent(list.viewport(), &click);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
}

TEST(ZVWAutoSizeHierListView, ListAsksItsPaneToGrowWithItsRows)
{
    ZVWTestApp();
    ZVWCollapsiblePanesView stack;
    auto* pane = new ZVWCollapsibleView;
    pane->resize(302, 150);
    auto* list = new ZVWAutoSizeHierListView(pane);
    list->setGeometry(1, 21, 300, 100);
    // Switched off first so that the list keeps its 100 points while the pane and the model are
    // put together; the starting sizes are then known.
    list->SetAutoResize(false);
    auto* bottom = new QWidget(pane);
    // No call passes this widget to the pane; its parent and its object name are all that mark it.
    bottom->setObjectName("bottomView");
    bottom->setGeometry(1, 125, 300, 20);
    stack.AppendPane(pane);
    auto* below = new ZVWCollapsibleView;
    below->resize(302, 40);
    stack.AppendPane(below);
    FixedRows model;
    for (int i = 0; i < 10; ++i)
        model.appendRow(new QStandardItem(QString("Preset %1").arg(i)));
    list->setModel(&model);
    ASSERT_TRUE(ZVWShown(stack, QSize(310, 300)));
    EXPECT_EQ(list->height(), 100) << "an ordinary list while autoResize is off";
    // Switching it on resizes at once: the content of 200 and 2 more make 202, so the list grows
    // by 102. The pane goes from 150 to 252, the bottom view moves down by the same 102, and the
    // pane below starts at 1 + 252 = 253.
    list->SetAutoResize(true);
    EXPECT_EQ(list->ContentHeight(), 200);
    EXPECT_EQ(list->height(), 202) << "rows of 200 points make it 202 high";
    EXPECT_EQ(pane->height(), 150 + 102) << "the pane grew by 202 minus the list's old height";
    EXPECT_EQ(bottom->y(), 125 + 102);
    EXPECT_EQ(below->y(), 1 + 252);
    SaveWindowArtefact(stack);
}
