/*
 * Drives the dialog controller in tests without a screen: messages go straight to HandleMessage,
 * and the host callbacks record calls or answer from the fixture's fields. SetUp must have the
 * surfaces and the model ready before MakeController, which uses both.
 */
#include "support/ProControllerFixture.h"

#include "ZarvelMouse.h"
#include "ZarvelPSImageCache.h"

void ProControllerTest::SetUp()
{
    presenterScope = std::make_unique<ZarvelDialogPresenterScope>(presenter);
    previewSurface = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
    navSurface = ZarvelOffscreenGLView::Create(120, 90);
    ASSERT_TRUE(previewSurface && navSurface);
    ASSERT_EQ(model.Init(kImageWidth, kImageHeight, 1 << 3), 0);
    MakeController();
}

void ProControllerTest::TearDown()
{
    // The controller goes first, while the presenter scope is still in place.
    controller.reset();
    presenterScope.reset();
}

void ProControllerTest::MakeController()
{
    KVProDialogHost host;
    host.writeImage = [this](const ZarvelPSImageCache&) {
        ++writes;
        return writeStatus;
    };
    host.isSilent = [this] { return silent; };
    host.alert = [this](int code) { alerts.push_back(code); };
    controller = std::make_unique<KVProDialogController>(
        [this] {
            auto made = std::make_unique<Kalvane_ProDialogHeadless>(previewSurface.get(), navSurface.get());
            // The raw pointer is taken before ownership passes on, so that tests can reach the
            // controls.
            window = made.get();
            return made;
        },
        host);
    controller->SetModel(&model);
    ASSERT_EQ(controller->Init(), 0);
}

long ProControllerTest::Send(int message, long parameter, double value)
{
    return controller->HandleMessage(message, parameter, value);
}

long ProControllerTest::SendMouse(int message, VPoint point)
{
    // The handler gets the address of this local as a long; it is valid only until Send returns.
    ZarvelMouse mouse;
    mouse.position = point;
    return Send(message, reinterpret_cast<long>(&mouse));
}

long ProControllerTest::SendPoint(int message, VPoint point) { return Send(message, reinterpret_cast<long>(&point)); }
