#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KVWizardDialogController.h"
#include "KVWizardDialogModel.h"
#include "KVWizardMessages.h"
#include "Kalvane_WizardDialogHeadless.h"
#include "ScopedTestHome.h"
#include "ZarvelMouse.h"
#include "ZarvelOffscreenGLView.h"
#include "ZarvelPSImageCache.h"
#include "support/WizardImages.h"

// A guided controller on the real model holding a small picture, with the
// headless window on a window-less preview surface of two viewports of
// 128 x 80 (the picture at 100 % in each, centred), in a fresh home, with a
// recording host. Start prepares the first step as Run does before its
// modal loop.
class WizardControllerTest : public ::testing::Test {
protected:
    using Controller = KVWizardDialogController;

    static constexpr int kImageWidth = 100;
    static constexpr int kImageHeight = 60;
    static constexpr int kPaneWidth = 260;
    static constexpr int kPaneHeight = 80;
    // Pane points (v down) on the picture in each viewport, in the gap
    // between them, and on the picture of the one-image view.
    static constexpr VPoint kLeftPoint{40, 64};
    static constexpr VPoint kRightPoint{40, 196};
    static constexpr VPoint kGapPoint{40, 130};
    static constexpr VPoint kSinglePoint{40, 130};

    void SetUp() override
    {
        surface = ZarvelOffscreenGLView::Create(kPaneWidth, kPaneHeight);
        ASSERT_TRUE(surface) << "no window-less GL context";
        picture = wizard_test::MakeImage(kImageWidth, kImageHeight, 3, 1);
        model = wizard_test::MakeModel(picture.get());
        model->SetSkinLibraryLocation(KV_FILTER_RESOURCES);
        ASSERT_EQ(model->SetSurroundingLayers(nullptr, nullptr), 0);
        controller = std::make_unique<KVWizardDialogController>(
            [this] {
                auto made = std::make_unique<Kalvane_WizardDialogHeadless>(surface.get());
                window = made.get();
                return made;
            },
            Host());
        controller->SetModel(model.get());
        ASSERT_EQ(controller->Init(), 0);
    }
    void TearDown() override { controller.reset(); }
    // A fresh model, window and controller, for the next case of a table.
    void Remake()
    {
        controller.reset();
        written.reset();
        alerts.clear();
        SetUp();
    }

    KVModeDialogHost Host()
    {
        KVModeDialogHost host;
        host.writeImage = [this](const ZarvelPSImageCache& image) {
            written = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
            EXPECT_EQ(written->Create(&image, nullptr, 100), 0);
            return writeStatus;
        };
        host.isSilent = [this] { return silent; };
        host.alert = [this](int code) { alerts.push_back(code); };
        host.launchFile = [this](const std::string& key) {
            helpKeys.push_back(key);
            return 0;
        };
        return host;
    }

    void Start()
    {
        static_cast<void>(model->LoadPersistentValues());
        model->FirstStep(1);
        Send(kMsgPreviewRefresh);
    }
    long Send(int message, long parameter = 0) { return controller->HandleMessage(message, parameter, 0.0); }
    long Click(VPoint point)
    {
        ZarvelMouse mouse;
        mouse.position = point;
        const long answer = Send(kZarvelMsgPreviewMouseDown, reinterpret_cast<long>(&mouse));
        static_cast<void>(Send(kZarvelMsgPreviewMouseUp, reinterpret_cast<long>(&mouse)));
        return answer;
    }
    ZarvelHeadlessControl& Control(const char* outlet) { return window->Control(outlet); }
    int Step() const { return model->currentStep; }

    ScopedTestHome home;
    std::unique_ptr<ZarvelOffscreenGLView> surface;
    ZarvelCacheRef picture;
    std::unique_ptr<KVWizardDialogModel> model;
    std::unique_ptr<KVWizardDialogController> controller;
    Kalvane_WizardDialogHeadless* window = nullptr;  // the controller's, while it has one
    ZarvelCacheRef written;
    int writeStatus = 0;
    bool silent = false;
    std::vector<int> alerts;
    std::vector<std::string> helpKeys;  // the help documents asked for
};
