/*
 * Drives the control wrappers against real Qt widgets and checks both directions: a value written
 * through a wrapper is looked up in the widget, and a value put into the widget is read back
 * through the wrapper. A test makes its widget first, ties a wrapper to it with Init, and then
 * calls the wrapper; one test leaves out Init to fix what an unattached wrapper answers. The list
 * view test adds a small tree data source, whose model both the view and the assertions look at.
 * The image and cursor tests also cover resources that cannot be found.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <string>

#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "ZarvelAutoSizeHierListViewWrapper.h"
#include "ZarvelCheckBoxWrapper.h"
#include "ZarvelCursor.h"
#include "ZarvelErrors.h"
#include "ZarvelImageList.h"
#include "ZarvelLabelWrapper.h"
#include "ZarvelNativeButton.h"
#include "ZarvelNativeLabel.h"
#include "ZarvelNativeTextField.h"
#include "ZarvelNativeToolbarButton.h"
#include "ZarvelNumberText.h"
#include "ZarvelOutlineDataSource.h"
#include "ZarvelPopUpButtonWrapper.h"
#include "ZarvelSliderWrapper.h"
#include "ZarvelTextFieldWrapper.h"

namespace {

// Widgets and pixmaps need the application object, so SetUp asks for it before a test body
// constructs any. The home is a member, so it is in place before SetUp runs and lasts until the
// test is over.
class Wrappers : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    ScopedTestHome home;
};

TEST(NumberText, WholeNumbersWithoutDecimalsOthersWithTwo)
{
    // A value just above a whole number loses its decimals (2.004 gives "2"), while one just below
    // keeps them after rounding (2.999 gives "3.00"). The float nearest to 2.005 lies slightly
    // above it, which is why "2.01" is expected.
    const struct {
        float value;
        const char* text;
    } cases[] = {{2.004f, "2"}, {2.005f, "2.01"}, {2.999f, "3.00"}, {-1.5f, "-1.50"}, {7.0f, "7"},
                 {7.25f, "7.25"}, {0.0f, "0"}, {-3.0f, "-3"}, {NAN, "nan"}};
    for (const auto& c : cases)
        EXPECT_EQ(ZarvelNumberText(c.value), c.text) << c.value;
}

TEST_F(Wrappers, TextFieldsAndLabelsShowNumbersAsTextAndReadThemBack)
{
    QLineEdit edit;
    ZarvelTextFieldWrapper field;
    field.Init(&edit);
    field.FloatValue(7.0f);
    EXPECT_EQ(edit.text().toStdString(), "7");
    field.FloatValue(7.25f);
    EXPECT_EQ(edit.text().toStdString(), "7.25");
    EXPECT_FLOAT_EQ(field.FloatValue(), 7.25f);
    field.SetIntValueSpecial(-12);
    EXPECT_EQ(field.IntValue(), -12);
    // The text is changed in the widget itself, behind the wrapper, so IntValue has to parse what
    // the field holds now and not return the -12 set before.
    edit.setText("-3.9");
    EXPECT_EQ(field.IntValue(), -3); // truncated toward zero
    field.Enable(false);
    EXPECT_FALSE(field.IsEnabled());

    QLineEdit labelField;
    ZarvelLabelWrapper label;
    label.Init(&labelField);
    label.StringValue("Ünïcode");
    EXPECT_EQ(label.StringValue(), "Ünïcode");
    // A null pointer leaves the old text standing; emptying the field takes ClearValue. The cast
    // gives the null a definite pointer type for choosing the overload.
    label.StringValue(static_cast<const char*>(nullptr));
    EXPECT_EQ(label.StringValue(), "Ünïcode");
    label.ClearValue();
    EXPECT_EQ(label.StringValue(), "");

    QLabel text;
    ZarvelNativeLabel hidden;
    hidden.Init(&text);
    hidden.SetHidden(true);
    EXPECT_TRUE(hidden.IsHidden());

    QLineEdit typed;
    ZarvelNativeTextField native;
    native.Init(&typed);
    native.StringValue(std::string("abcdef"));
    // The answer is 0 and not 6, the end of the text just set.
    EXPECT_EQ(native.InsertionPoint(), 0); // not being edited
}

TEST_F(Wrappers, WrappersWithoutAControlDoNothingAndReadEmpty)
{
    // None of these wrappers is given a control through Init. Setters must drop their value, and
    // getters must give the empty value of their type: "", 0 or false.
    ZarvelNativeTextField field;
    field.StringValue("ignored");
    EXPECT_EQ(field.StringValue(), "");
    EXPECT_EQ(field.IntValue(), 0);
    ZarvelSliderWrapper slider;
    slider.Value(5);
    EXPECT_EQ(slider.Value(), 0u);
    ZarvelPopUpButtonWrapper popUp;
    popUp.SetItemTextAtIndex("x", 0);
    EXPECT_EQ(popUp.CountItems(), 0);
    ZarvelNativeToolbarButton tool;
    EXPECT_FALSE(tool.Show());
}

TEST_F(Wrappers, AWrapperNeverOwnsItsControl)
{
    // The box lives on the stack and outlives the wrapper's inner scope. A wrapper that deleted
    // its control would destroy the box a second time at the end of the test.
    QCheckBox box;
    {
        ZarvelCheckBoxWrapper wrapper;
        wrapper.Init(&box);
        wrapper.Selected(true);
        wrapper.SetForeColor(1, 2, 3, 4);
    }
    EXPECT_TRUE(box.isChecked()); // still there, and as it was left
}

TEST_F(Wrappers, PopUpRetitlesBelowTheCountAndAppendsAtIt)
{
    QComboBox box;
    box.addItems({"Zero", "One"});
    ZarvelPopUpButtonWrapper popUp;
    popUp.Init(&box);
    // With two items, index 1 is below the count and is retitled, so the count stays 2. Index 2
    // equals the count and appends a third item.
    popUp.SetItemTextAtIndex("Uno", 1);
    EXPECT_EQ(popUp.CountItems(), 2);
    EXPECT_EQ(box.itemText(1).toStdString(), "Uno");
    popUp.SetItemTextAtIndex("Two", 2);
    EXPECT_EQ(popUp.CountItems(), 3);
    popUp.SelectedItem(2);
    EXPECT_EQ(popUp.GetSelectedItemText(), "Two");
    // Removing "Zero" moves "Uno" to index 0 and "Two" to index 1; the indexes used from here on
    // are the shifted ones.
    popUp.RemoveItemAtIndex(0);
    EXPECT_EQ(popUp.CountItems(), 2);
    // The tag is stored as item data under the wrapper's own role, and SelectItemWithTag looks for
    // the item by that value and not by its position.
    box.setItemData(1, 42, ZarvelNativePopUpButton::kTagRole);
    popUp.SelectItemWithTag(42);
    EXPECT_EQ(popUp.SelectedItem(), 1);
    int anything = 0;
    // The form with a pointer stores it, the form with an index alone returns it. The test
    // compares addresses only, so the type of the object does not matter.
    popUp.ItemReferenceAtIndex(&anything, 0);
    EXPECT_EQ(popUp.ItemReferenceAtIndex(0), &anything);
    popUp.EnabledItemAtIndex(0, false);
    EXPECT_FALSE(popUp.EnabledItemAtIndex(0));
    popUp.Clear();
    EXPECT_EQ(popUp.CountItems(), 0);
}

TEST_F(Wrappers, AButtonShowsTheImageOfItsIndexOrNoneButKeepsTheTag)
{
    // A bundle whose resources hold one image.
    const QString bundle = QString::fromStdString(home.path()) + "/Images.bundle";
    ASSERT_TRUE(QDir().mkpath(bundle + "/Contents/Resources"));
    QPixmap red(8, 8);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(bundle + "/Contents/Resources/Layout0.png"));

    ZarvelImageList images;
    images.AddImage(0, "Layout0"); // no bundle yet: nothing is added
    EXPECT_EQ(images.Count(), 0);
    images.SetBundlePath(bundle.toStdString());
    images.AddImage(0, "Layout0");
    // An entry whose file does not exist is still counted, so index 1 is taken although it has no
    // picture.
    images.AddImage(1, "Missing");
    EXPECT_EQ(images.Count(), 2);

    QPushButton push;
    ZarvelNativeButton button;
    button.Init(&push, &images);
    EXPECT_EQ(button.GetImageListCount(), 2);
    button.SetImageIndex(0);
    EXPECT_FALSE(push.icon().isNull());
    // No entry has index 4: the old icon must go, yet the index is kept and read back as 4.
    button.SetImageIndex(4);
    EXPECT_TRUE(push.icon().isNull());
    EXPECT_EQ(button.GetImageIndex(), 4);
    button.SetImageIndex(1); // found, but no image
    EXPECT_TRUE(push.icon().isNull());
    // A null title has to be accepted without harm; the real title that follows must still arrive.
    button.SetTitle(nullptr);
    button.SetTitle("Layout");
    EXPECT_EQ(push.text().toStdString(), "Layout");
}

TEST_F(Wrappers, AToolbarButtonKeepsItsSelectionAndShows)
{
    QToolButton tool;
    ZarvelNativeToolbarButton button;
    button.Init(&tool);
    // QToolButton ignores setChecked unless it is checkable, and this test does not make it so;
    // the wrapper has to see to that for isChecked to become true.
    button.Selected(true);
    EXPECT_TRUE(button.Selected());
    EXPECT_TRUE(tool.isChecked());
    button.Show(false);
    EXPECT_FALSE(button.Show());
    button.Show(true);
    EXPECT_TRUE(button.Show());
}

// Categories with presets, as the preset lists hold them.
class CategoryTree final : public ZarvelOutlineDataSource {
public:
    // Builds two categories with two presets each, named "Portraits 0", "Portraits 1" and so on.
    // Appending hands each item to its parent or to the model, which deletes it.
    CategoryTree()
    {
        for (const char* category : {"Portraits", "Landscapes"}) {
            auto* item = new QStandardItem(category);
            for (int i = 0; i < 2; ++i)
                item->appendRow(new QStandardItem(QString("%1 %2").arg(category).arg(i)));
            model.appendRow(item);
        }
    }
    QAbstractItemModel* PlatformProtocolHandler() override { return &model; }
    // The methods that take a plain row number see the categories only; presets are reached
    // through the methods that take a model index.
    int NumberOfRows() override { return model.rowCount(); }
    QVariant ObjectValueForColumnRow(int, int row) override { return model.item(row)->text(); }
    void SetObjectValueForColumnRow(const QVariant& value, int, int row) override
    {
        model.item(row)->setText(value.toString());
    }
    // An invalid index stands for the root in Qt models, so it yields the number of categories.
    int NumberOfChildrenOfItem(const QModelIndex& item) override { return model.rowCount(item); }
    QModelIndex ChildOfItemAtIndex(const QModelIndex& item, int index) override { return model.index(index, 0, item); }
    bool IsItemExpandable(const QModelIndex& item) override { return model.hasChildren(item); }
    QVariant ObjectValueForTableColumnByItem(int, const QModelIndex& item) override { return item.data(); }
    void SetObjectValueForTableColumnByItem(const QVariant& value, int, const QModelIndex& item) override
    {
        model.setData(item, value);
    }
    void Clear() override { model.clear(); }
    void SetItemTextAtIndex(const char* text, int index) override { model.item(index)->setText(text); }
    std::string GetItemTextAtIndex(int index) override
    {
        // A row outside the model gives an empty string, since item() would return null there.
        return index >= 0 && index < model.rowCount() ? model.item(index)->text().toStdString() : std::string();
    }

    QStandardItemModel model;
};

TEST_F(Wrappers, TheParentOfAnItemIsTheRowAboveItOneLevelUp)
{
    // Declared before the view, so the model is destroyed after the view that shows it.
    CategoryTree tree;
    QTreeView view;
    ZarvelAutoSizeHierListViewWrapper list;
    list.Init(&view);
    list.SetDataSource(&tree);
    EXPECT_EQ(view.model(), &tree.model);
    list.ExpandItemAtIndex(0); // Portraits, its two presets, Landscapes
    // Expanded, the view's rows are 0 Portraits, 1 Portraits 0, 2 Portraits 1 and 3 Landscapes.
    // The row numbers below count these visible rows, not rows of the model.
    const QModelIndex portraits = list.ItemAtRow(0);
    const QModelIndex firstChild = list.ItemAtRow(1);
    EXPECT_EQ(firstChild.data().toString().toStdString(), "Portraits 0");
    EXPECT_FALSE(list.ParentOfItem(portraits).isValid());
    EXPECT_EQ(list.ParentOfItem(firstChild), portraits);
    EXPECT_EQ(list.ParentOfItem(list.ItemAtRow(2)), portraits);
    EXPECT_EQ(list.RowOfItem(list.ItemAtRow(3)), 3);
    list.SelectedItem(3);
    EXPECT_EQ(list.SelectedItem().data().toString().toStdString(), "Landscapes");
    list.SelectedItem(0);
    EXPECT_EQ(list.GetSelectedItemText(), "Portraits");
    // Collapsing hides the two presets, so Landscapes moves up from row 3 to row 1.
    list.CollapseItemAtIndex(0);
    EXPECT_EQ(list.ItemAtRow(1).data().toString().toStdString(), "Landscapes");
    list.SetItemTextAtIndex("People", 0);
    EXPECT_EQ(tree.model.item(0)->text().toStdString(), "People");
    // Clearing the list has to empty the data source's model, not just the view.
    list.Clear();
    EXPECT_EQ(tree.model.rowCount(), 0);
}

TEST_F(Wrappers, ACursorSetWithoutItsImagesFallsBackToTheArrowAndSaysSo)
{
    // The log is emptied first, so that the message found below can only have been written by this
    // test.
    ZarvelErrors::ClearErrorLog();
    ZarvelCursor cursors;
    EXPECT_EQ(cursors.getCurrentCursor(), -1);
    cursors.init("com.example.nobundle");
    EXPECT_EQ(cursors.getCurrentCursor(), 0);
    EXPECT_NE(ReadFileText(ZarvelErrors::LogPath()).find("A Cursor Image was not loaded correctly"),
              std::string::npos);
    cursors.setCurrentCursor(6);
    EXPECT_EQ(cursors.getCurrentCursor(), 6);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    // 42 is not a cursor the set knows: the choice falls back to index 0, the arrow, and 42 is not
    // remembered.
    cursors.setCurrentCursor(42);
    EXPECT_EQ(cursors.getCurrentCursor(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    // The override cursor belongs to the whole application, so it has to be taken off again or
    // later tests would inherit it.
    cursors.clearAll();
    EXPECT_EQ(cursors.getCurrentCursor(), -1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
