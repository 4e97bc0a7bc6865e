/*
 * Loads interface files through a ZVWUiLoader and checks which classes come out. Framework class
 * names must become skinned widgets with the file's properties applied, while plain Qt names stay
 * plain Qt widgets. LoadFile hands back a parentless root that the test owns through a unique_ptr,
 * and children are then looked up in it by object name. A file that is not there gives null
 * instead of an empty widget.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "WindowArtefacts.h"
#include "ZVWButtons.h"
#include "ZVWRollOverButton.h"
#include "ZVWSlider.h"
#include "ZVWTestApp.h"
#include "ZVWTextField.h"
#include "ZVWUiLoader.h"
#include "ZVWViews.h"

TEST(ZVWUiLoader, FrameworkClassesLoadSkinnedAndPlainClassesStayPlain)
{
    ZVWTestApp();
    ZVWUiLoader loader;
    std::unique_ptr<QWidget> panel(loader.LoadFile(KV_WIDGETS_TEST_DATA "/CellSwap.ui"));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(qobject_cast<ZVWSolidView*>(panel.get()), nullptr);
    // Looking up by QCheckBox finds subclasses too, so both lookups succeed whichever class was
    // built. Only the className() checks below tell the skinned box from the plain one.
    auto* skinned = panel->findChild<QCheckBox*>("skinnedBox");
    auto* plain = panel->findChild<QCheckBox*>("plainBox");
    ASSERT_NE(skinned, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(skinned->metaObject()->className(), "ZVWCheckBox");
    EXPECT_TRUE(skinned->isChecked()) << "the file's properties still apply";
    EXPECT_STREQ(plain->metaObject()->className(), "QCheckBox");
    auto* slider = panel->findChild<ZVWSlider*>("slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->Look().HasImages()) << "a decoded slider gets its skin";
    EXPECT_TRUE(slider->Look().DarkVariant());
    EXPECT_EQ(slider->value(), 30);
    EXPECT_NE(panel->findChild<ZVWRadioButton*>("nestedRadio"), nullptr) << "nested inside a framework view";
    EXPECT_NE(panel->findChild<ZVWTextField*>("field"), nullptr);
    auto* rollOver = panel->findChild<ZVWRollOverButton*>("rollOver");
    ASSERT_NE(rollOver, nullptr);
    EXPECT_EQ(rollOver->BezelStyle(), ZVWRollOverLook::kRoundedBezel) << "set through its property";
    EXPECT_EQ(rollOver->ButtonType(), ZVWRollOverLook::kOnOffType);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    SaveWindowArtefact(*panel);
}

TEST(ZVWUiLoader, AnInterfaceFileNamesTheFrameworkWindow)
{
    ZVWTestApp();
    ZVWUiLoader loader;
    std::unique_ptr<QWidget> loaded(loader.LoadFile(KV_WIDGETS_TEST_DATA "/Window.ui"));
    ASSERT_NE(loaded, nullptr);
    auto* window = qobject_cast<ZVWWindow*>(loaded.get());
    ASSERT_NE(window, nullptr) << loaded->metaObject()->className();
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), "Loaded window");
    auto* box = window->findChild<ZVWCheckBox*>("box");
    ASSERT_NE(box, nullptr);
    // The box must sit inside the window's content view, not directly in the window.
    EXPECT_NE(qobject_cast<ZVWContentView*>(box->parentWidget()), nullptr);
    // The loaded window behaves as the framework's: a child window attached
    // keeps it from becoming main.
    EXPECT_TRUE(window->CanBecomeMainWindow());
    // Qt::Tool makes this a window of its own although it has a parent, so it counts as an
    // attached child window and not as content.
    auto* child = new QWidget(window, Qt::Tool);
    EXPECT_FALSE(window->CanBecomeMainWindow());
    // Deleted before the window is shown, so neither the wait nor the saved picture involves a
    // second window.
    delete child;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SaveWindowArtefact(*window);
}

TEST(ZVWUiLoader, PlainLoaderKnowsNoFrameworkClassAndMissingFileGivesNothing)
{
    ZVWTestApp();
    EXPECT_TRUE(ZVWUiLoader::FrameworkClasses().contains("ZVWCheckBox"));
    ZVWUiLoader loader;
    EXPECT_EQ(loader.LoadFile(KV_WIDGETS_TEST_DATA "/NoSuchFile.ui"), nullptr);
    // Built by class name alone, without a file and without a parent, so the unique_ptr is its
    // only owner.
    std::unique_ptr<QWidget> plain(loader.createWidget("QCheckBox"));
    EXPECT_STREQ(plain->metaObject()->className(), "QCheckBox");
}
