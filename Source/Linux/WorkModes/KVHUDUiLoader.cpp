/*
 * Adds the HUD window and its controls to the classes an interface file may name; other class
 * names go on to ZVWUiLoader.
 */
#include "KVHUDUiLoader.h"

#include "Kalvane_LmHUDControls.h"
#include "Kalvane_LmHUDWindow.h"

namespace {

template <typename Control>
QWidget* MadeHUDControl(QWidget* parent, const std::string& picturesFolder)
{
    // The parent, when given, owns the control; the caller gets a plain pointer to it.
    auto* control = new Control(parent);
    control->SetPicturesFolder(picturesFolder);
    return control;
}

} // namespace

QWidget* KVHUDUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    QWidget* made = nullptr;
    if (className == "Kalvane_LmHUDWindow")
        made = new Kalvane_LmHUDWindow(parent);
    else if (className == "Kalvane_LmHUDButton")
        made = MadeHUDControl<Kalvane_LmHUDButton>(parent, m_picturesFolder);
    else if (className == "Kalvane_LmHUDPopUpButton")
        made = MadeHUDControl<Kalvane_LmHUDPopUpButton>(parent, m_picturesFolder);
    else if (className == "Kalvane_LmHUDSlider")
        made = MadeHUDControl<Kalvane_LmHUDSlider>(parent, m_picturesFolder);
    else
        return ZVWUiLoader::createWidget(className, parent, name);
    // These classes bypass the base loader, so the name from the file is set here; findChild
    // lookups by name depend on it.
    made->setObjectName(name);
    return made;
}
