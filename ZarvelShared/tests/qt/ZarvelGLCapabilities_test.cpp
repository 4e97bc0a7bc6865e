#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTest>

#include "QtTestApp.h"
#include "ZarvelGLDrawUtils.h"
#include "ZarvelQtGLView.h"

namespace {

// The capability tests on the window system's contexts: the views'
// compatibility context has both; a core-profile context (whose extension
// string is null) has neither, and asking must not crash.
TEST(GLCapabilities, AnsweredFromTheContextThatIsCurrent)
{
    QtTestApp();
    ZarvelQtGLView view;
    view.resize(32, 32);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.GLHost().MakeCurrent());
    EXPECT_TRUE(ZarvelGLDrawUtils::hasFBOSupport());
    EXPECT_TRUE(ZarvelGLDrawUtils::hasShaderSupport());
    view.doneCurrent();

    QSurfaceFormat core;
    core.setProfile(QSurfaceFormat::CoreProfile);
    core.setVersion(3, 3);
    QOpenGLContext context;
    context.setFormat(core);
    ASSERT_TRUE(context.create());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    ASSERT_EQ(context.format().profile(), QSurfaceFormat::CoreProfile);
    EXPECT_FALSE(ZarvelGLDrawUtils::hasFBOSupport());
    EXPECT_FALSE(ZarvelGLDrawUtils::hasShaderSupport());
    context.doneCurrent();
    EXPECT_FALSE(ZarvelGLDrawUtils::hasFBOSupport()); // no context at all
}

} // namespace
