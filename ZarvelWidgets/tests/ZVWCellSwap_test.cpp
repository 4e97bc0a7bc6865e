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

TEST(ZVWUiLoader, PlainLoaderKnowsNoFrameworkClassAndMissingFileGivesNothing)
{
    ZVWTestApp();
    EXPECT_TRUE(ZVWUiLoader::FrameworkClasses().contains("ZVWCheckBox"));
    ZVWUiLoader loader;
    EXPECT_EQ(loader.LoadFile(KV_WIDGETS_TEST_DATA "/NoSuchFile.ui"), nullptr);
    std::unique_ptr<QWidget> plain(loader.createWidget("QCheckBox"));
    EXPECT_STREQ(plain->metaObject()->className(), "QCheckBox");
}
