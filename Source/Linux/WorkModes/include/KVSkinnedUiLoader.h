#pragma once

#include <string>

#include "ZVWUiLoader.h"

// The framework's loader that also makes the skinned classes an interface
// file names: the HUD family (Kalvane_LmHUDWindow, Kalvane_LmHUDButton,
// Kalvane_LmHUDPopUpButton, Kalvane_LmHUDSlider) and the framed family
// (Kalvane_LmIWindow, Kalvane_EtchedText, Kalvane_LmIButton,
// Kalvane_LmIPopUpButton), the controls' pictures read from the folder given
// (the filter bundle's resources when empty). A loaded window still needs
// its AwakeFromUi.
class KVSkinnedUiLoader final : public ZVWUiLoader {
public:
    explicit KVSkinnedUiLoader(std::string picturesFolder = {}) : m_picturesFolder(std::move(picturesFolder)) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;

private:
    std::string m_picturesFolder;
};
