/*
 * Moves a set of widgets together from their present frames to given end frames and returns only
 * when they have arrived. A timer inside a local event loop turns elapsed time into an eased
 * fraction, which ApplyStep applies to every target. Progress follows the clock and not the number
 * of ticks, so late ticks make the steps coarser, not the animation longer.
 */
#include "ZVWCollapsibleViewsAnimation.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

ZVWCollapsibleViewsAnimation::ZVWCollapsibleViewsAnimation(std::vector<Target> targets)
    : m_targets(std::move(targets))
{
    // Start frames match targets by index, so a null view gets an empty frame to keep the two
    // lists aligned.
    for (const Target& target : m_targets)
        m_startFrames.push_back(target.view != nullptr ? target.view->geometry() : QRect());
}

double ZVWCollapsibleViewsAnimation::Ease(double t)
{
    // Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
    double e = 1 - 0.5 * (std::sin(3.141593 * t + 1.570796) + 1);
    if (e > 1)
        e = 1;
    if (std::fabs(e) < 0.001)
        e = 0;
    return e;
}

double ZVWCollapsibleViewsAnimation::StepFraction(double t)
{
    const double e = Ease(t);
    // Start stops only at 1 or more, and the rounded constants may leave the last value a hair
    // below that, so near 1 counts as 1.
    return std::fabs(e - 1) < 0.001 ? 1.0 : e;
}

namespace {

// The value at the fraction e of the way from start to end, never beyond
// the end in the direction of travel.
double Toward(double start, double end, double e)
{
    const double value = start + (end - start) * e;
    return end >= start ? std::min(value, end) : std::max(value, end);
}

} // namespace

void ZVWCollapsibleViewsAnimation::ApplyStep(double e)
{
    for (size_t i = 0; i < m_targets.size(); ++i) {
        QWidget* view = m_targets[i].view;
        if (view == nullptr)
            continue;
        const QRect& start = m_startFrames[i];
        const QRect& end = m_targets[i].endFrame;
        QRect frame;
        if (e >= 1) {
            frame = end;
        } else {
            // Only y and height are eased; x and width change on the last step, which takes the
            // end frame whole.
            const int y = static_cast<int>(std::lround(Toward(start.y(), end.y(), e)));
            const int height = static_cast<int>(std::lround(Toward(start.height(), end.height(), e)));
            frame = QRect(start.x(), y, start.width(), height);
        }
        view->setGeometry(frame);
    }
}

void ZVWCollapsibleViewsAnimation::Start()
{
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(1000 / kStepsPerSecond);
    QElapsedTimer clock;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const double t = m_duration > 0 ? std::min(clock.elapsed() / 1000.0 / m_duration, 1.0) : 1.0;
        const double e = StepFraction(t);
        ApplyStep(e);
        if (e >= 1)
            loop.quit();
    });
    clock.start();
    timer.start();
    // Painting and timers go on, but clicks and keys wait, so a user cannot start a second toggle
    // halfway through.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
