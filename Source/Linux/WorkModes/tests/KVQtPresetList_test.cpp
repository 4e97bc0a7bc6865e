/*
 * Checks the preset tree all the way from a folder on disk to the pixels of the list. The fixture
 * loads the folder into a library, puts a data source over it, adapts that to a Qt item model and
 * hands the model to a list view through a wrapper. Tests then question the model, the wrapper or
 * a picture of the list. The order of setup matters: the wrapper gets its list before its data
 * source, and after a change in the library the model is reloaded before it is read again.
 */
#include <gtest/gtest.h>

#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <filesystem>
#include <memory>

#include "KVPresetLibrary.h"
#include "KVQtOutlineDataSource.h"
#include "KalvaneTextListCell.h"
#include "Kalvane_ListView.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "ZarvelAutoSizeHierListViewWrapper.h"

namespace fs = std::filesystem;

namespace {

// A presets folder with two top-level presets (one with a long name), a
// category "Portrait" of two presets and an empty category "Landscape",
// shown in a 220 x 200 list.
class QtPresetList : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        const std::string folder = home.path() + "/Presets";
        fs::create_directories(folder + "/Portrait");
        fs::create_directories(folder + "/Landscape");
        // The tests look at names and places and not at settings, so a bare root element is enough
        // content for a preset file.
        for (const char* file : {"Warm.kvpe", "A very long preset name that cannot fit in the list.kvpe",
                                 "Portrait/Soft.kvpe", "Portrait/Crisp.kvpe"})
            WriteFileText(folder + "/" + file, "<plist/>");
        library = std::make_unique<KVPresetLibrary>(folder);
        library->LoadPresets();
        source = std::make_unique<PresetsDataSource>(*library);
        qtSource = std::make_unique<KVQtOutlineDataSource>(*source);
        list = std::make_unique<Kalvane_ListView>();
        list->resize(220, 200);
        wrapper.Init(list.get());
        wrapper.SetDataSource(qtSource.get());
    }

    // Members are destroyed from the last to the first: the wrapper goes before the list, the list
    // before the model it shows, and the library after the data source built on it. Reordering
    // them could leave a layer pointing at something already gone.
    ScopedTestHome home;
    std::unique_ptr<KVPresetLibrary> library;
    std::unique_ptr<PresetsDataSource> source;
    std::unique_ptr<KVQtOutlineDataSource> qtSource;
    std::unique_ptr<Kalvane_ListView> list;
    ZarvelAutoSizeHierListViewWrapper wrapper;
};

TEST_F(QtPresetList, TheListShowsTheTreeAndItsCategories)
{
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    QAbstractItemModel& model = *qtSource->PlatformProtocolHandler();
    // Two presets and two categories at the top level; the presets inside Portrait are not counted
    // until asked for as its children.
    ASSERT_EQ(model.rowCount(), 4);
    std::vector<std::string> shown;
    for (int row = 0; row < 4; ++row)
        shown.push_back(model.index(row, 0).data().toString().toStdString());
    // Row 2 holds the first category, so the two loose presets come before the categories.
    EXPECT_EQ(shown[2], library->GetPresetCategories()[0]->name);

    // The order of the two categories is not assumed. Their rows are 2 and 3, which add up to 5,
    // so the other one is found as 5 - portraitRow: row 3 if Portrait is at 2, and row 2 if it is
    // at 3.
    const int portraitRow = library->GetPresetCategories()[0]->name == "Portrait" ? 2 : 3;
    const QModelIndex portrait = model.index(portraitRow, 0);
    EXPECT_TRUE(qtSource->IsItemExpandable(portrait));
    EXPECT_EQ(qtSource->NumberOfChildrenOfItem(portrait), 2);
    const QModelIndex child = qtSource->ChildOfItemAtIndex(portrait, 1);
    // The child must lead back to the same index it was reached from, as a Qt tree view relies on
    // parent and child agreeing.
    EXPECT_EQ(model.parent(child), portrait);
    EXPECT_FALSE(qtSource->IsItemExpandable(child));
    const QModelIndex landscape = model.index(5 - portraitRow, 0);
    EXPECT_TRUE(qtSource->IsItemExpandable(landscape)) << "an empty category still opens";
    EXPECT_EQ(qtSource->NumberOfChildrenOfItem(landscape), 0);

    // Expanding puts Portrait's children directly below it, so portraitRow + 1 is its first child.
    // Row 1, selected next, lies above and keeps its number.
    wrapper.ExpandItemAtIndex(portraitRow);
    wrapper.SelectedItem(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(wrapper.ParentOfItem(wrapper.ItemAtRow(portraitRow + 1)), portrait);
    SaveWindowArtefact(*list);

    // The selected row is black on grey, the others light grey on the base.
    const QImage shown2 = list->grab().toImage();
    // visualRect answers in the viewport's coordinates while the picture is of the whole list, so
    // the counting below maps each point before reading it.
    const QRect selectedRow = list->visualRect(wrapper.ItemAtRow(1));
    const QRect otherRow = list->visualRect(wrapper.ItemAtRow(0));
    // Pixels of a row of exactly a colour, or (for black) of any very dark
    // shade, as the text's edges are smoothed.
    auto count = [&](const QRect& row, const QColor& colour) {
        int found = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor pixel = shown2.pixelColor(list->viewport()->mapTo(list.get(), QPoint(x, y)));
                // The comparison gives true or false, which adds 1 or 0 to the count. Grey and
                // highlight need an exact match, so smoothed edge pixels do not count for them.
                found += colour == Qt::black ? pixel.lightness() < 20 : pixel == colour;
            }
        }
        return found;
    };
    const QColor grey(KalvaneTextListCell::kTextGrey, KalvaneTextListCell::kTextGrey, KalvaneTextListCell::kTextGrey);
    const QColor highlight(KalvaneTextListCell::kHighlightGrey, KalvaneTextListCell::kHighlightGrey,
                           KalvaneTextListCell::kHighlightGrey);
    // More than half the row's area has to be highlight: enough to show that the background is
    // filled, with room for the text on top.
    EXPECT_GT(count(selectedRow, highlight), selectedRow.width() * selectedRow.height() / 2);
    EXPECT_GT(count(selectedRow, Qt::black), 5);
    EXPECT_EQ(count(selectedRow, grey), 0);
    EXPECT_GT(count(otherRow, grey), 5);
    EXPECT_EQ(count(otherRow, Qt::black), 0) << "drawn once, without a dark copy beside it";
}

TEST_F(QtPresetList, ALongNameIsShortenedInTheMiddle)
{
    // Narrower than the fixture's 220, so the long name has even less room.
    list->resize(160, 200);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // Either of the two loose presets may come first, so the long one is recognised by how its
    // name begins.
    const QModelIndex longRow = qtSource->ChildOfItemAtIndex({}, 0).data().toString().startsWith("A very")
                                    ? qtSource->ChildOfItemAtIndex({}, 0)
                                    : qtSource->ChildOfItemAtIndex({}, 1);
    QCoreApplication::processEvents();
    const QImage shown = list->grab().toImage();
    const QRect row = list->visualRect(longRow).translated(list->viewport()->pos());
    // Shortened, the text ends a little before the row's right edge; cut
    // off, it would run to the edge.
    const QColor grey(KalvaneTextListCell::kTextGrey, KalvaneTextListCell::kTextGrey, KalvaneTextListCell::kTextGrey);
    // Stays at -1 if no text pixel is found, which then fails the first check below instead of
    // passing the second by accident.
    int rightmost = -1;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (shown.pixelColor(x, y) == grey)
                rightmost = std::max(rightmost, x);
    // The two checks belong together. Text beyond the middle shows that the name uses the width it
    // has, and two columns free of text grey at the right edge show that it was shortened to fit.
    EXPECT_GT(rightmost, row.center().x());
    EXPECT_LT(rightmost, row.right() - 1);
    SaveWindowArtefact(*list);
}

TEST_F(QtPresetList, RowsDragOutButNothingDropsIn)
{
    Kalvane_ProDataSourceProtocolHandler& handler = qtSource->Handler();
    const QModelIndex first = handler.index(0, 0);
    EXPECT_TRUE(handler.flags(first) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(handler.flags(first) & Qt::ItemIsDropEnabled);
    // mimeData hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<QMimeData> dragged(handler.mimeData({first}));
    EXPECT_EQ(dragged->formats(), QStringList{"Kalvane"});
    EXPECT_FALSE(dragged->data("Kalvane").isEmpty());

    // The list's own drag data is offered back first, so the refusal is not just a matter of an
    // unknown format.
    EXPECT_FALSE(handler.canDropMimeData(dragged.get(), Qt::MoveAction, 0, 0, first));
    EXPECT_FALSE(handler.dropMimeData(dragged.get(), Qt::MoveAction, 0, 0, first));
    // Carries the accepted format name with bytes that are no archive, dropped at -1, -1 under no
    // parent, which is how Qt describes a drop on empty space.
    QMimeData foreign;
    foreign.setData("Kalvane", QByteArray("not an archive"));
    EXPECT_FALSE(handler.dropMimeData(&foreign, Qt::CopyAction, -1, -1, {}));
    EXPECT_EQ(handler.rowCount(), 4);
    EXPECT_FALSE(list->acceptDrops());
}

TEST_F(QtPresetList, WithoutADataSourceTheAnswersAreEmpty)
{
    // A handler with no source must still answer a view's questions. An invalid index and an
    // invalid value are Qt's way of saying there is nothing there.
    Kalvane_ProDataSourceProtocolHandler empty;
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_FALSE(empty.index(0, 0).isValid());
    EXPECT_FALSE(empty.hasChildren());
    EXPECT_FALSE(empty.data(empty.index(0, 0)).isValid());
}

TEST_F(QtPresetList, AReloadShowsTheChangedTree)
{
    // Changes the library directly, so the model has to be told. After the reload the four rows
    // are five, with the new category at index 4.
    ASSERT_NE(library->CreateCategory("Night"), nullptr);
    qtSource->Handler().ReloadData();
    EXPECT_EQ(qtSource->Handler().rowCount(), 5);
    EXPECT_EQ(qtSource->Handler().index(4, 0).data().toString(), "Night");
}

TEST_F(QtPresetList, MovementIsReportedOnTheVisiblePartOnly)
{
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    std::vector<QPointF> reported;
    list->setPresetMouseMovedHandler([&](const QPointF& point) { reported.push_back(point); });
    QWidget* viewport = list->viewport();
    const QSize size = viewport->size();
    // The far corner itself still counts as visible, while one pixel beyond the width does not.
    // With a width of 220, for instance, x = 220 would be reported and x = 221 dropped.
    for (const QPointF at : {QPointF(10, 10), QPointF(size.width(), size.height()), QPointF(size.width() + 1, 5)}) {
        // Sent straight to the viewport with no button pressed, so the result does not depend on
        // where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    EXPECT_EQ(reported, (std::vector<QPointF>{QPointF(10, 10), QPointF(size.width(), size.height())}));
}

} // namespace
