#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KVLookupData.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "Kalvane_ProDialogHeadless.h"
#include "ProPreviewImages.h"
#include "ScopedTestHome.h"
#include "ZarvelOffscreenGLView.h"
#include "ZarvelMouse.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelScriptedDialogPresenter.h"

// A full-control controller on the real model holding a picture larger
// than the preview's pane, with the headless window and window-less views
// of a fixed pane size, in a fresh home (preferences and presets folder),
// with scripted questions and a recording host.
class ProControllerTest : public ::testing::Test {
protected:
    using Controller = KVProDialogController;

    static constexpr int kImageWidth = 800;
    static constexpr int kImageHeight = 600;
    static constexpr int kPaneWidth = 400;
    static constexpr int kPaneHeight = 300;

    void SetUp() override;
    void TearDown() override;

    // Makes the controller (a new one each time), hands it the model and
    // runs Init.
    void MakeController();
    long Send(int message, long parameter = 0, double value = 0.0);
    // A pointer message of the preview at a point of the pane.
    long SendMouse(int message, VPoint point);
    long SendPoint(int message, VPoint point);  // navigator and preset list points
    ZarvelHeadlessControl& Control(const std::string& outlet) { return window->Control(outlet); }

    ScopedTestHome home;
    ZarvelScriptedDialogPresenter presenter;
    std::unique_ptr<ZarvelDialogPresenterScope> presenterScope;
    KVProDialogModel model;
    ZarvelCacheRef picture = proimages::Picture(kImageWidth, kImageHeight, 1);
    std::unique_ptr<ZarvelOffscreenGLView> previewSurface;
    std::unique_ptr<ZarvelOffscreenGLView> navSurface;
    // What the host was asked.
    std::vector<int> alerts;
    std::vector<std::string> helpKeys;  // the help documents asked for
    int writes = 0;
    int writeStatus = 0;
    bool silent = false;
    // The compression library the controller's views load; the filter
    // bundle's (none in a test) when empty.
    std::string dravikLibrary;
    std::unique_ptr<KVProDialogController> controller;
    Kalvane_ProDialogHeadless* window = nullptr;  // the controller's, while it has one
};

inline void ProControllerTest::SetUp()
{
    presenterScope = std::make_unique<ZarvelDialogPresenterScope>(presenter);
    previewSurface = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
    navSurface = ZarvelOffscreenGLView::Create(120, 90);
    ASSERT_TRUE(previewSurface && navSurface);
    KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    ASSERT_EQ(model.Init(kImageWidth, kImageHeight, 1 << 3), 0);
    ASSERT_TRUE(picture);
    model.SetOriginalImage(picture.get());
    ASSERT_EQ(model.SetSurroundingLayers(nullptr, nullptr), 0);
    // The neutral settings: no compression library is needed.
    model.mCurrentPreviewData = ProStateData{};
    model.mBeforePreviewData = ProStateData{};
    MakeController();
}

inline void ProControllerTest::TearDown()
{
    controller.reset();
    presenterScope.reset();
}

inline void ProControllerTest::MakeController()
{
    KVModeDialogHost host;
    host.writeImage = [this](const ZarvelPSImageCache&) {
        ++writes;
        return writeStatus;
    };
    host.isSilent = [this] { return silent; };
    host.alert = [this](int code) { alerts.push_back(code); };
    host.launchFile = [this](const std::string& key) {
        helpKeys.push_back(key);
        return 0;
    };
    controller = std::make_unique<KVProDialogController>(
        [this] {
            auto made = std::make_unique<Kalvane_ProDialogHeadless>(previewSurface.get(), navSurface.get());
            window = made.get();
            return made;
        },
        host, dravikLibrary);
    controller->SetModel(&model);
    ASSERT_EQ(controller->Init(), 0);
}

inline long ProControllerTest::Send(int message, long parameter, double value)
{
    return controller->HandleMessage(message, parameter, value);
}

inline long ProControllerTest::SendMouse(int message, VPoint point)
{
    ZarvelMouse mouse;
    mouse.position = point;
    return Send(message, reinterpret_cast<long>(&mouse));
}

inline long ProControllerTest::SendPoint(int message, VPoint point) { return Send(message, reinterpret_cast<long>(&point)); }
