#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "Kalvane_ProDialogHeadless.h"
#include "ScopedTestHome.h"
#include "ZarvelOffscreenGLView.h"
#include "ZarvelScriptedDialogPresenter.h"

// A full-control controller on the real model, with the headless window
// and window-less views of a fixed pane size, in a fresh home (preferences
// and presets folder), with scripted questions and a recording host.
class ProControllerTest : public ::testing::Test {
protected:
    static constexpr int kImageWidth = 2000;
    static constexpr int kImageHeight = 1500;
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
    std::unique_ptr<ZarvelOffscreenGLView> previewSurface;
    std::unique_ptr<ZarvelOffscreenGLView> navSurface;
    // What the host was asked.
    std::vector<int> alerts;
    int writes = 0;
    int writeStatus = 0;
    bool silent = false;
    std::unique_ptr<KVProDialogController> controller;
    Kalvane_ProDialogHeadless* window = nullptr;  // the controller's, while it has one
};
