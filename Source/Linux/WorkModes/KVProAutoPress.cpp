/*
 * Drives a dialog from scripted steps. ArmFromEnvironment gives ZarvelArmWindowScript a callback
 * that passes each step to Act, which finds the named child widget and clicks it or sets its
 * value, or closes the window. A step whose name is not found does nothing.
 */
#include "KVProAutoPress.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringList>

#include "Kalvane_ProDialogQt.h"
#include "Kalvane_WizardDialogQt.h"
#include "ZarvelWindowScript.h"

namespace {

// A left click at a point of the widget, as the window system delivers it.
void ClickAt(QWidget& widget, const QString& where)
{
    // Both numbers are percentages of the widget's size: "50,25" on a widget of 200 by 40 clicks
    // at (100, 10).
    const QStringList percent = where.split(',');
    if (percent.size() != 2)
        return;
    const QPointF local(widget.width() * percent[0].toDouble() / 100.0, widget.height() * percent[1].toDouble() / 100.0);
    const QPointF global = widget.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

void Act(QDialog& window, const QString& step)
{
    // The forms are tried in order: "name!close", "name@x,y", then "name=value" or a bare "name",
    // which clicks a button.
    if (step.endsWith("!close")) {
        if (window.objectName() == step.chopped(6).trimmed())
            window.close();
        return;
    }
    if (const qsizetype at = step.indexOf('@'); at > 0) {
        if (auto* outlet = window.findChild<QWidget*>(step.left(at).trimmed()))
            ClickAt(*outlet, step.mid(at + 1));
        return;
    }
    const QStringList parts = step.split('=');
    QWidget* outlet = window.findChild<QWidget*>(parts[0].trimmed());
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
        // setText does not emit this signal, so slots waiting for a finished edit would miss the
        // new value.
        emit field->editingFinished();
    } else if (auto* button = qobject_cast<QAbstractButton*>(outlet)) {
        // A click toggles a checkable button, so it is sent only when the state differs: "name=1"
        // leaves a checked box alone.
        if (button->isChecked() != (value != 0))
            button->click();
    }
}

} // namespace

void KVProAutoPress::ArmFromEnvironment(Kalvane_ProDialogQt& window) { ArmFromEnvironment(*window.Window()); }

void KVProAutoPress::ArmFromEnvironment(Kalvane_WizardDialogQt& window) { ArmFromEnvironment(*window.Window()); }

void KVProAutoPress::ArmFromEnvironment(QDialog& window)
{
    // The callback holds a reference, so the window must still exist whenever a step runs.
    ZarvelArmWindowScript(window, [&window](const QString& step) { Act(window, step); });
}
