/*
 * Turns each script step into an act on the presets window, going through its real widgets where
 * it can so that the usual signals reach the controller.
 */
#include "ZKvaneApertureAutoPress.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

#include "ZKvaneApertureEditWindowQt.h"
#include "ZarvelWindowScript.h"

namespace {

void ActOnPresetsWindow(ZKvaneApertureEditWindowQt& window, const QString& step)
{
    const qsizetype equals = step.indexOf('=');
    // Without '=' the index is -1 and left(-1) gives the whole step, so "_openButton" becomes the
    // name.
    const QString name = step.left(equals).trimmed();
    const QString value = equals < 0 ? QString() : step.mid(equals + 1).trimmed();
    if (name == "Preset") {
        static_cast<void>(window.SelectPreset(value.toStdString()));
    } else if (name == "Confirm") {
        window.SetScriptedConfirmation(value == "Continue");
    } else if (name == "Search") {
        if (auto* field = qobject_cast<QLineEdit*>(window.Outlet("_searchField")))
            field->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(window.Outlet(name.toStdString()))) {
        // A hidden window ignores clicks, as while openPlugin runs the filter.
        if (window.Window()->isVisible())
            button->click();
    }
}

} // namespace

void ZKvaneApertureAutoPress::ArmFromEnvironment(ZKvaneApertureEditWindowQt& window)
{
    ZarvelArmWindowScript(*window.Window(), [&window](const QString& step) { ActOnPresetsWindow(window, step); });
}
