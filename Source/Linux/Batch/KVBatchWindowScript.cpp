/*
 * Plays steps from an environment variable on a dialog, once, after it has become visible. A
 * polling timer waits for that moment; each step then finds its widget by name and acts on it as a
 * user would. Widgets are looked up step by step, so an earlier step may create what a later one
 * needs.
 */
#include "KVBatchWindowScript.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include <cstdlib>

namespace {

void ActBatchStep(QDialog& window, const QString& step)
{
    // Split at the first equals sign, so "nameEdit=a=b" enters a=b. The name is trimmed, the value
    // is not.
    const int equals = step.indexOf('=');
    const QString outlet = (equals < 0 ? step : step.left(equals)).trimmed();
    QWidget* widget = window.findChild<QWidget*>(outlet);
    if (widget == nullptr)
        return;
    const QString value = equals < 0 ? QString() : step.mid(equals + 1);
    if (auto* popup = qobject_cast<QComboBox*>(widget)) {
        popup->setCurrentIndex(value.toInt());
        // setCurrentIndex does not emit activated, which stands for a user's choice, so it is sent
        // by hand.
        emit popup->activated(value.toInt());
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setText(value);
        emit field->textEdited(value);
        emit field->editingFinished();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // With a value, the button is clicked only if its state differs; a bare name always
        // clicks.
        if (equals < 0 || button->isChecked() != (value.toInt() != 0))
            button->click();
    }
}

} // namespace

void KVBatchWindowScript::ArmFromEnvironment(QDialog& window)
{
    const char* script = std::getenv(kVariable);
    if (script == nullptr || *script == '\0')
        return;
    const QStringList steps = QString::fromUtf8(script).split(';', Qt::SkipEmptyParts);
    // Owned by the window: it goes with it.
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, steps] {
        // Shown only by its modal run.
        if (!window.isVisible())
            return;
        // Stopped first: a click may run a nested event loop, where the timer would fire again and
        // replay the steps.
        timer->stop();
        for (const QString& step : steps)
            ActBatchStep(window, step);
    });
    timer->start(100);
}
