/*
 * Paints a photo into an image cache, gives it to a fresh model and runs the real controller over
 * both while a polling robot plays the user. A test hands Run a pixel painter and an act; Run
 * blocks in the controller until act ends the dialog, then returns the controller's result. Image,
 * model and controller are members, so they can still be examined after Run returns.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "KVLookupData.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "QtTestApp.h"
#include "ScopedTestHome.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelScriptedDialogPresenter.h"
#include "support/ModalRobot.h"
#include "support/ProWindowDriving.h"
#include "support/TestBundle.h"

// The full-control window with the real controller on a photo the test
// paints, as a photographer meets it.

using Pixel = std::function<void(int x, int y, uint8_t rgb[3])>;

// Calls pixel once for each position, row by row, with a pointer to that pixel's three bytes
// inside the cache; pixel must set all three.
inline ZarvelCacheRef MakePhoto(int width, int height, const Pixel& pixel)
{
    ZarvelCacheRef cache = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
    EXPECT_EQ(cache->Create(ZarvelPSImageCache::kModeRGB, width, height, 1, 3, 0, 0, 0), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixel(x, y, cache->GetData(y) + x * 3);
    return cache;
}

// A landscape with a blue sky above green ground.
inline void Landscape(int x, int y, uint8_t rgb[3], int width, int height)
{
    const bool sky = y < height / 2;
    // At width 300 the sky's red climbs from 90 to 149 (299 * 60 / 300 = 59) and the ground's
    // green from 120 to 159, so columns differ as well as halves.
    rgb[0] = static_cast<uint8_t>(sky ? 90 + x * 60 / width : 70);
    rgb[1] = static_cast<uint8_t>(sky ? 140 : 120 + x * 40 / width);
    rgb[2] = static_cast<uint8_t>(sky ? 210 : 60);
}

inline constexpr uint8_t kSkin[3] = {224, 172, 150};

class ProWindowAsAUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        // The product's texts come from its strings table.
        ASSERT_TRUE(UseTestBundleInEnglish());
        KVLookupData::LoadLookupTables(KV_FILTER_RESOURCES);
    }

    // The real controller in the real window on a photo; the robot acts
    // once the window shows and must end the run.
    int Run(int width, int height, const Pixel& pixel, const std::function<void(Kalvane_ProDialogQt&)>& act)
    {
        image = MakePhoto(width, height, pixel);
        // On a second Run the old controller must go before the model it was pointed at is
        // replaced.
        controller.reset();
        model = std::make_unique<KVProDialogModel>();
        EXPECT_EQ(model->Init(width, height, 1 << 3), 0);
        model->mSkinLibrary.SetLibraryLocation(KV_FILTER_RESOURCES);
        model->SetOriginalImage(image.get());
        EXPECT_EQ(model->SetSurroundingLayers(nullptr, nullptr), 0);
        model->mCurrentPreviewData = ProStateData{};
        model->mBeforePreviewData = ProStateData{};
        // Counts the write and reports success; the count adds up over several runs in one test.
        host.writeImage = [this](const ZarvelPSImageCache&) {
            ++writes;
            return 0;
        };
        host.isSilent = [] { return false; };
        // The controller takes ownership of the window, so this plain pointer is kept for act; the
        // factory fills it.
        Kalvane_ProDialogQt* shownWindow = nullptr;
        controller = std::make_unique<KVProDialogController>(
            [&]() -> std::unique_ptr<Kalvane_ProDialog> {
                auto made = Kalvane_ProDialogQt::Make(KV_FILTER_RESOURCES);
                shownWindow = made.get();
                return made;
            },
            host);
        controller->SetModel(model.get());
        EXPECT_EQ(controller->Init(), 0);
        // Set up before Run, which blocks: the robot's timer fires inside the dialog's event loop.
        ModalRobot robot("_window", [&](QWidget& shown) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
            QTest::qWait(300);
            act(*shownWindow);
        });
        const int result = controller->Run();
        EXPECT_TRUE(robot.acted());
        return result;
    }

    void TearDown() override
    {
        controller.reset();
        model.reset();
    }

    ScopedTestHome home;
    ZarvelScriptedDialogPresenter presenter;
    // Declared after the presenter it refers to, so it is destroyed first.
    ZarvelDialogPresenterScope presenterScope{presenter};
    ZarvelCacheRef image;
    std::unique_ptr<KVProDialogModel> model;
    KVModeDialogHost host;
    std::unique_ptr<KVProDialogController> controller;
    int writes = 0;
};
