#pragma once

#include <string>

#include "ZVWUiLoader.h"

// The framework's loader that also makes the HUD family's classes an
// interface file names (Kalvane_LmHUDWindow, Kalvane_LmHUDButton,
// Kalvane_LmHUDPopUpButton, Kalvane_LmHUDSlider), their pictures read from
// the folder given (the filter bundle's resources when empty). A loaded HUD
// panel still needs its AwakeFromUi.
class KVHUDUiLoader final : public ZVWUiLoader {
public:
    explicit KVHUDUiLoader(std::string picturesFolder = {}) : m_picturesFolder(std::move(picturesFolder)) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;

private:
    std::string m_picturesFolder;
};
