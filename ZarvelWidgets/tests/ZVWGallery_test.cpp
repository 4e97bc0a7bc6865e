#include <gtest/gtest.h>

#include <QTest>

#include "WindowArtefacts.h"
#include "ZVWGalleryWindow.h"
#include "ZVWTestApp.h"

// The gallery shows every control of the framework; its screenshot is the
// artefact a person looks at.
TEST(ZVWGallery, ShowsEveryControlInOneWindow)
{
    ZVWTestApp();
    std::unique_ptr<QWidget> window(ZVWMakeGalleryWindow());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(50);
    EXPECT_GE(window->findChildren<QWidget*>().size(), 25);
    SaveWindowArtefact(*window);
}
