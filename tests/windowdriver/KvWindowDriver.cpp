// The window tests' stand-in for a user. Preloaded (LD_PRELOAD) into a
// program the tests run, it watches the program's dialogs: once a dialog
// shows on screen, the steps of KALVANE_TEST_WINDOW_SCRIPT (separated by ';')
// are acted out on it, each step on the dialog that has its outlet (a child of
// that object name); steps naming nothing of a dialog pass it by, so one
// script drives nested windows. A dialog that goes away stops its steps.
//
//   Outlet           clicks a button (a disabled one once it is enabled,
//                    waiting up to 10 s)
//   Outlet=value     a pop-up: selects item number value; a slider: sets it;
//                    a field: types the text; a check box or radio: sets it
//                    (0 or 1); a list: selects the row "Name" or
//                    "Category/Name"
//   Outlet@x,y       clicks the outlet at x and y per cent of its size
//   Name!close       closes the window of that object name as the window
//                    manager would
//   Name!signal=N    raises signal N in the program while the window of
//                    that object name is on screen
//   Confirm=Label    a message box answers with its button of that label
//                    (its default button when it has none such)
//
// Nothing of this is built into the product: without the preload, no
// variable makes a shipped window act on its own.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <csignal>
#include <cstdlib>

namespace {

constexpr const char* kScriptVariable = "KALVANE_TEST_WINDOW_SCRIPT";
constexpr const char* kArmedProperty = "kvWindowDriverArmed";
constexpr int kActDelayMs = 100;
// How long a disabled button is waited for, and how often it is looked at.
constexpr int kEnabledWithinMs = 10000;
constexpr int kEnabledPollMs = 20;

const QStringList& Steps()
{
    static const QStringList steps = [] {
        const char* script = std::getenv(kScriptVariable);
        return script != nullptr ? QString::fromUtf8(script).split(';', Qt::SkipEmptyParts) : QStringList();
    }();
    return steps;
}

// A left click at a point of the widget given in per cent of its size.
void ClickAt(QWidget& widget, const QString& where)
{
    const QStringList percent = where.split(',');
    if (percent.size() != 2)
        return;
    const QPointF local(widget.width() * percent[0].toDouble() / 100.0,
                        widget.height() * percent[1].toDouble() / 100.0);
    const QPointF global = widget.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// The row "Name" or "Category/Name" of a list's model.
QModelIndex RowOf(const QAbstractItemModel& model, const QString& path)
{
    QModelIndex parent;
    QModelIndex found;
    for (const QString& name : path.split('/')) {
        found = {};
        for (int row = 0; row < model.rowCount(parent) && !found.isValid(); ++row)
            if (model.index(row, 0, parent).data().toString() == name)
                found = model.index(row, 0, parent);
        if (!found.isValid())
            return {};
        parent = found;
    }
    return found;
}

void SetValue(QWidget& outlet, const QString& value)
{
    if (auto* popUp = qobject_cast<QComboBox*>(&outlet)) {
        popUp->setCurrentIndex(value.toInt());
        emit popUp->activated(value.toInt());
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(&outlet)) {
        slider->setValue(value.toInt());
    } else if (auto* field = qobject_cast<QLineEdit*>(&outlet)) {
        field->setText(value);
        emit field->textEdited(value);
        emit field->editingFinished();
    } else if (auto* button = qobject_cast<QAbstractButton*>(&outlet)) {
        if (button->isChecked() != (value.toInt() != 0))
            button->click();
    } else if (auto* list = qobject_cast<QAbstractItemView*>(&outlet); list != nullptr && list->model() != nullptr) {
        const QModelIndex row = RowOf(*list->model(), value);
        if (!row.isValid())
            return;
        if (auto* tree = qobject_cast<QTreeView*>(list); tree != nullptr && row.parent().isValid())
            tree->expand(row.parent());
        list->setCurrentIndex(row);
    }
}

void Answer(QMessageBox& box)
{
    QAbstractButton* answer = nullptr;
    QPushButton* fallback = box.defaultButton();
    bool asked = false;
    for (const QString& step : Steps()) {
        if (!step.startsWith("Confirm="))
            continue;
        asked = true;
        const QString label = step.mid(8).trimmed();
        for (QAbstractButton* button : box.buttons())
            if (answer == nullptr && button->text().remove('&') == label)
                answer = button;
    }
    if (answer == nullptr && asked)
        answer = fallback;
    if (answer != nullptr)
        answer->click();
}

void Act(QDialog& window, const QString& step)
{
    if (const qsizetype bang = step.indexOf("!signal="); bang > 0) {
        if (window.objectName() == step.left(bang).trimmed())
            std::raise(step.mid(bang + 8).toInt());
        return;
    }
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
    const qsizetype equals = step.indexOf('=');
    QWidget* outlet = window.findChild<QWidget*>((equals < 0 ? step : step.left(equals)).trimmed());
    if (outlet == nullptr)
        return;
    if (equals >= 0) {
        SetValue(*outlet, step.mid(equals + 1));
    } else if (auto* button = qobject_cast<QAbstractButton*>(outlet)) {
        // As a user does: a button that the step before enables (a guided
        // pick once its blink has ended) is pressed when it is enabled.
        const QPointer<QAbstractButton> alive(button);
        QElapsedTimer waited;
        waited.start();
        while (!alive.isNull() && !alive->isEnabled() && waited.elapsed() < kEnabledWithinMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, kEnabledPollMs);
        if (!alive.isNull())
            alive->click();
    }
}

void ActOut(QDialog& window)
{
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        Answer(*box);
        return;
    }
    const QPointer<QDialog> alive(&window);
    for (const QString& step : Steps()) {
        if (alive.isNull() || !alive->isVisible())
            return;
        Act(*alive, step);
    }
}

// Each dialog acts once, when it is first on screen: one shown off screen
// to realise its views waits until it really shows.
class WindowDriver : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr || !dialog->isWindow() || dialog->property(kArmedProperty).toBool())
            return false;
        dialog->setProperty(kArmedProperty, true);
        // Owned by the dialog: it goes with it.
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll] {
            if (!dialog->isVisible() || dialog->testAttribute(Qt::WA_DontShowOnScreen))
                return;
            poll->stop();
            ActOut(*dialog);
        });
        poll->start(kActDelayMs);
        return false;
    }
};

void InstallWindowDriver()
{
    if (!Steps().isEmpty())
        QCoreApplication::instance()->installEventFilter(new WindowDriver(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWindowDriver)
