/*
 * Creates the skinned widget classes that a UI file names, handing the picture folder to the
 * controls that draw from it, and leaves other class names to ZVWUiLoader.
 */
#include "KVSkinnedUiLoader.h"

#include "Kalvane_LmHUDControls.h"
#include "Kalvane_LmHUDWindow.h"
#include "Kalvane_LmIControls.h"
#include "Kalvane_LmIWindow.h"

namespace {

// Control needs a constructor taking a parent and a SetPicturesFolder method. The parent owns the
// result; without a parent the caller does.
template <typename Control>
QWidget* MadeSkinnedControl(QWidget* parent, const std::string& picturesFolder)
{
    auto* control = new Control(parent);
    control->SetPicturesFolder(picturesFolder);
    return control;
}

} // namespace

QWidget* KVSkinnedUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    QWidget* made = nullptr;
    // The two window classes and Kalvane_EtchedText are made without a picture folder. A new
    // skinned class needs its own branch here.
    if (className == "Kalvane_LmHUDWindow")
        made = new Kalvane_LmHUDWindow(parent);
    else if (className == "Kalvane_LmHUDButton")
        made = MadeSkinnedControl<Kalvane_LmHUDButton>(parent, m_picturesFolder);
    else if (className == "Kalvane_LmHUDPopUpButton")
        made = MadeSkinnedControl<Kalvane_LmHUDPopUpButton>(parent, m_picturesFolder);
    else if (className == "Kalvane_LmHUDSlider")
        made = MadeSkinnedControl<Kalvane_LmHUDSlider>(parent, m_picturesFolder);
    else if (className == "Kalvane_LmIWindow")
        made = new Kalvane_LmIWindow(parent);
    else if (className == "Kalvane_EtchedText")
        made = new Kalvane_EtchedText(parent);
    else if (className == "Kalvane_LmIButton")
        made = MadeSkinnedControl<Kalvane_LmIButton>(parent, m_picturesFolder);
    else if (className == "Kalvane_LmIPopUpButton")
        made = MadeSkinnedControl<Kalvane_LmIPopUpButton>(parent, m_picturesFolder);
    else
        return ZVWUiLoader::createWidget(className, parent, name);
    // Outlets are looked up by object name, so a widget left unnamed here would not be found
    // later.
    made->setObjectName(name);
    return made;
}
