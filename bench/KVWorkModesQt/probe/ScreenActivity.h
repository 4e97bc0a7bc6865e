#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>

class QDialog;
class QLineEdit;
class QOpenGLWidget;
class QWidget;

// What one window puts on the screen, stamped as it happens: every frame
// of its preview (a QOpenGLWidget's frame is swapped after the whole window
// is composed, so it also marks the flush of every other widget's paint),
// every paint of its strips view and every paint of a pane's value field
// that shows a new value.
// Until the preview first shows a picture, each frame's pixels are sampled.
class ScreenActivity : public QObject {
public:
    // The outlets by object name; a value field or strips view the window
    // lacks is left unwatched.
    ScreenActivity(QDialog& window, const QString& preview, const QString& strips, const QString& valueField,
                   int pictureParts);

    // The stamp of the first frame whose every one of `pictureParts`
    // side-by-side parts shows a picture (not a plain or nearly plain
    // area), waiting up to `timeout` seconds for it.
    std::optional<double> WaitForPicture(double timeout);

    struct Settled {
        double last = 0.0;   // the stamp of the last change seen
        std::string missing; // what never came ("" when all did)
    };
    struct Needs {
        bool value = false;
        bool strips = false;
    };
    // Waits until the window has shown a frame since `since` (and the
    // value field's change and a strips paint, as `needs` asks) and then
    // nothing changed for `quiet` seconds; gives up after `timeout`.
    Settled WaitUntilSettled(double since, Needs needs, double quiet, double timeout);

    QOpenGLWidget* preview() const { return m_preview; }
    QString value() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFrame();
    double LastChange() const;

    QPointer<QOpenGLWidget> m_preview;
    QPointer<QWidget> m_strips;
    QPointer<QLineEdit> m_valueField;
    int m_pictureParts;
    std::optional<double> m_firstPicture;
    double m_lastFrame = 0.0;
    double m_lastStrips = 0.0;
    double m_lastValue = 0.0;
    QString m_shownValue;
};

// Lets the event loop run for `seconds`, sleeping while nothing happens.
void ProbeWait(double seconds);
