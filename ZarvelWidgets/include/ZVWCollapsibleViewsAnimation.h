#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

#include "ZarvelExport.h"

// Moves and resizes views to their end frames with the cosine ease
// e = (1 - cos(pi t)) / 2 over a duration (0.25 s for the panes).
//
// Start runs the whole animation before it returns: a timer fires its
// steps 30 times a second inside a local event loop that excludes user
// input (keys and clicks wait in the queue until the animation is over),
// as the panes' design wants. Only heights and vertical positions move
// during the steps; the last step puts every view exactly on its end
// frame, x and width included.
class ZARVEL_EXPORT ZVWCollapsibleViewsAnimation {
public:
    struct Target {
        QPointer<QWidget> view;
        QRect endFrame;
    };

    static constexpr double kPaneDuration = 0.25;
    static constexpr int kStepsPerSecond = 30;

    // Records each view's current frame as its start frame.
    explicit ZVWCollapsibleViewsAnimation(std::vector<Target> targets);

    void SetDuration(double seconds) { m_duration = seconds; }
    double Duration() const { return m_duration; }

    // The ease at t in [0, 1]: within 0.001 of 0 gives 0, above 1 gives 1.
    static double Ease(double t);
    // The fraction a step at t applies: the ease, or exactly 1 once the
    // ease is within 0.001 of the end (the step that ends the animation).
    static double StepFraction(double t);

    // Puts every view at the fraction e of its way; e = 1 is the end frame.
    void ApplyStep(double e);
    void Start();

private:
    std::vector<Target> m_targets;
    std::vector<QRect> m_startFrames;
    double m_duration = kPaneDuration;
};
