// The batch windows module as the automation plug-in loads it: by
// absolute path from the plug-in's bundle. Its About shows the toolbox's
// about box for the automation plug-in.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "KVBatchTexts.h"
#include "KVBatchWindowsModule.h"
#include "KVIdentifiers.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "WindowArtefacts.h"
#include "support/ModalRobot.h"

namespace {

// The test loads the module, looks up its install entry and passes it a table whose callback moves
// the received windows into this variable, then calls the About function from here while a robot
// answers the modal box. At namespace scope the variable can be reached by the callback without a
// capture.
KVBatchWindows sInstalled;

TEST(KalvaneBatchWindowsModule, AboutShowsTheToolboxsAboutBoxForTheAutomationPlugIn)
{
    QtTestApp();
    ScopedTestHome home;
    void* module =
        dlopen(KV_PLUGINS_DIR "/KalvaneBatch.plugin/Contents/Linux/libKalvaneBatchWindows.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto install = reinterpret_cast<KVBatchWindowsInstallEntry>(dlsym(module, kBatchWindowsInstallSymbol));
    ASSERT_NE(install, nullptr);
    KVBatchWindowsInstallers installers;
    installers.installWindows = [](KVBatchWindows windows) { sInstalled = std::move(windows); };
    ASSERT_EQ(install(&installers), 0);
    ASSERT_TRUE(sInstalled.showAbout);

    QStringList texts;
    // Set up before the About call, which returns only after the box has closed; the robot's click
    // on the OK button is what closes it.
    ModalRobot robot("AboutBox", [&](QWidget& shown) {
        for (const QLabel* label : shown.findChildren<QLabel*>())
            texts << label->text();
        SaveWindowArtefact(shown);
        shown.findChild<QPushButton*>("_okButton")->click();
    });
    sInstalled.showAbout(KVIdentifiers::kProductDomain, KVBatchTexts::kTable);
    EXPECT_TRUE(robot.acted());
    EXPECT_FALSE(texts.isEmpty());
    // Drops the stored functions, whose code lives in the loaded module, instead of leaving them
    // to static destruction.
    sInstalled = {};
}

} // namespace
