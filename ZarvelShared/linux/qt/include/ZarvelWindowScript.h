#pragma once

#include <QString>

#include <functional>

#include "ZarvelExport.h"

class QWidget;

// The test hook behind every scripted window: when the environment
// variable KALVANE_TEST_WINDOW_SCRIPT is set, once the window is shown the
// act function gets each of its steps (separated by ';') in order. Steps
// a window has no use for are its to ignore, so one script can drive
// nested windows. Without the variable nothing happens.
constexpr const char* kZarvelWindowScriptVariable = "KALVANE_TEST_WINDOW_SCRIPT";
ZARVEL_EXPORT void ZarvelArmWindowScript(QWidget& window, const std::function<void(const QString& step)>& act);
