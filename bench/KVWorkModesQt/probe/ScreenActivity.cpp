/*
 * Records when a window's preview, strips view and value field last changed, and lets a caller
 * wait on those stamps. Swapped frames come in by signal and paints through an event filter, and
 * both store wall-clock times. The waits run the Qt event loop in short slices on the same thread,
 * so the signals and paints they wait for still get delivered. Until a first picture is found,
 * each swapped frame is also read back from the framebuffer.
 */
#include "ScreenActivity.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ProbeLog.h"

namespace {

// A part shows a picture when most sampled rows hold many colours: a
// cleared view, a flat well or a progress bar hold few.
constexpr int kSampledRows = 9;
// Five of nine is a bare majority: up to four plain rows do not hide a picture.
constexpr int kRowsWithPicture = 5;
constexpr size_t kColoursOfAPicture = 24;
// How often a wait looks again; the waits sleep in between.
constexpr double kLookEvery = 0.02;

// Works on its own copy, since it masks and sorts it. Sorting puts equal colours side by side, so
// the unique run's length is the count: red, blue, red gives 2.
size_t DistinctColours(std::vector<uint32_t> pixels)
{
    for (uint32_t& pixel : pixels)
        pixel &= 0x00ffffffu; // colour only
    std::sort(pixels.begin(), pixels.end());
    return static_cast<size_t>(std::unique(pixels.begin(), pixels.end()) - pixels.begin());
}

// Whether each of `parts` side-by-side parts of the view's last frame
// shows a picture. Reads the view's own framebuffer and puts back the
// context and bindings the program had.
bool ShowsPicture(QOpenGLWidget& view, int parts)
{
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous != nullptr ? previous->surface() : nullptr;
    view.makeCurrent();
    QOpenGLFunctions* gl = view.context() != nullptr ? view.context()->functions() : nullptr;
    bool picture = gl != nullptr;
    if (gl != nullptr) {
        GLint framebuffer = 0;
        GLint alignment = 4;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        gl->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, view.defaultFramebufferObject());
        // A row of four-byte pixels is already a multiple of 4, so this alignment adds no padding
        // and a read fills `row` exactly.
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // Widget sizes are in device-independent pixels, the framebuffer's in physical ones: 800
        // wide at ratio 1.5 reads 1200.
        const qreal ratio = view.devicePixelRatioF();
        const int width = static_cast<int>(view.width() * ratio);
        const int height = static_cast<int>(view.height() * ratio);
        std::vector<int> rowsWithPicture(parts, 0);
        std::vector<uint32_t> row(std::max(width, 1));
        for (int sample = 1; sample <= kSampledRows && width > 0; ++sample) {
            // A height of 1000 is sampled at 100, 200 and so on up to 900.
            const int y = height * sample / (kSampledRows + 1);
            gl->glReadPixels(0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
            for (int part = 0; part < parts; ++part) {
                // The middle four fifths of the part: its edges may hold
                // a divider or the view's border.
                const int begin = width * (5 * part + 1) / (5 * parts);
                // For two parts of a row 1000 wide, part 0 covers pixels 100 to 400 and part 1
                // covers 600 to 900, the end excluded.
                const int end = width * (5 * part + 4) / (5 * parts);
                if (DistinctColours({row.begin() + begin, row.begin() + end}) >= kColoursOfAPicture)
                    ++rowsWithPicture[part];
            }
        }
        // After a GL error the pixels in `row` cannot be relied on, so the frame does not count
        // and a later one gets its turn.
        picture = gl->glGetError() == GL_NO_ERROR && width > 0 &&
                  std::all_of(rowsWithPicture.begin(), rowsWithPicture.end(),
                              [](int rows) { return rows >= kRowsWithPicture; });
        gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
        gl->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    if (previous != nullptr && previousSurface != nullptr)
        previous->makeCurrent(previousSurface);
    else
        view.doneCurrent();
    return picture;
}

} // namespace

// Paints, input and frame signals are handled inside this call, so a caller's state may have
// changed when it returns.
void ProbeWait(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec();
}

ScreenActivity::ScreenActivity(QDialog& window, const QString& preview, const QString& strips,
                               const QString& valueField, int pictureParts)
    : QObject(&window), m_preview(window.findChild<QOpenGLWidget*>(preview)),
      m_strips(strips.isEmpty() ? nullptr : window.findChild<QWidget*>(strips)),
      m_valueField(valueField.isEmpty() ? nullptr : window.findChild<QLineEdit*>(valueField)),
      m_pictureParts(pictureParts)
{
    if (m_preview != nullptr)
        connect(m_preview, &QOpenGLWidget::frameSwapped, this, &ScreenActivity::OnFrame);
    if (m_strips != nullptr)
        m_strips->installEventFilter(this);
    if (m_valueField != nullptr) {
        m_valueField->installEventFilter(this);
        // The text at the start is the baseline, so a first paint of the same text is no change.
        m_shownValue = m_valueField->text();
    }
}

void ScreenActivity::OnFrame()
{
    // Taken before the sampling, so the time of the readback does not shift the stamp.
    m_lastFrame = ProbeLog::Now();
    if (!m_firstPicture && ShowsPicture(*m_preview, m_pictureParts))
        m_firstPicture = m_lastFrame;
}

// Only observes: returning false lets the event go on to the widget, so the stamp falls just
// before it paints.
bool ScreenActivity::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return false;
    if (watched == m_strips)
        m_lastStrips = ProbeLog::Now();
    // The program sets the value without signals: a paint showing new text
    // is the change.
    if (watched == m_valueField && m_valueField->text() != m_shownValue) {
        m_shownValue = m_valueField->text();
        m_lastValue = ProbeLog::Now();
    }
    return false;
}

QString ScreenActivity::value() const
{
    return m_valueField != nullptr ? m_valueField->text() : QString();
}

// A stamp of 0 means not seen yet, so the result is 0 until something has happened.
double ScreenActivity::LastChange() const
{
    return std::max({m_lastFrame, m_lastStrips, m_lastValue});
}

// Returns at once when a picture was seen before the call, and an empty optional when time runs
// out or there is no preview.
std::optional<double> ScreenActivity::WaitForPicture(double timeout)
{
    const double until = ProbeLog::Now() + timeout;
    while (!m_firstPicture && m_preview != nullptr && ProbeLog::Now() < until)
        ProbeWait(kLookEvery);
    return m_firstPicture;
}

// `timeout` counts from `since`, not from the call. With `since` 100, a last frame at 100.4 and
// `quiet` 0.5, the window settles at about 100.9. A strips paint restarts the quiet time even when
// `needs` does not ask for it.
ScreenActivity::Settled ScreenActivity::WaitUntilSettled(double since, Needs needs, double quiet, double timeout)
{
    const double until = since + timeout;
    auto missing = [&]() -> std::string {
        if (m_lastFrame < since)
            return "a frame of the preview";
        if (needs.value && m_valueField != nullptr && m_lastValue < since)
            return "the pane's value";
        if (needs.strips && m_strips != nullptr && m_lastStrips < since)
            return "the strips";
        return {};
    };
    for (;;) {
        const double now = ProbeLog::Now();
        const std::string lacking = missing();
        if (lacking.empty() && now - LastChange() >= quiet)
            return {LastChange(), {}};
        // Checked after the settled case, so a screen that is quiet right at the deadline still
        // counts as settled. Without a preview no frame can come, so waiting on is pointless.
        if (now >= until || m_preview == nullptr)
            return {LastChange(), lacking.empty() ? "a quiet screen" : lacking};
        ProbeWait(kLookEvery);
    }
}
