#include "KVProAutoPress.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>

#include "Kalvane_ProDialogQt.h"
#include "ZarvelWindowScript.h"

namespace {

void Act(Kalvane_ProDialogQt& window, const QString& step)
{
    const QStringList parts = step.split('=');
    QWidget* outlet = window.Outlet(parts[0].trimmed().toStdString());
    if (outlet == nullptr)
        return;
    if (parts.size() < 2) {
        if (auto* button = qobject_cast<QAbstractButton*>(outlet))
            button->click();
        return;
    }
    const int value = parts[1].trimmed().toInt();
    if (auto* slider = qobject_cast<QAbstractSlider*>(outlet)) {
        slider->setValue(value);
    } else if (auto* field = qobject_cast<QLineEdit*>(outlet)) {
        field->setText(QString::number(value));
        emit field->editingFinished();
    } else if (auto* button = qobject_cast<QAbstractButton*>(outlet)) {
        if (button->isChecked() != (value != 0))
            button->click();
    }
}

} // namespace

void KVProAutoPress::ArmFromEnvironment(Kalvane_ProDialogQt& window)
{
    ZarvelArmWindowScript(*window.Window(), [&window](const QString& step) { Act(window, step); });
}
