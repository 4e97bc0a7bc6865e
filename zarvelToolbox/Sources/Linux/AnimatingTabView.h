#pragma once

#include <QObject>

class QStackedWidget;

// Turns the pages of a stacked widget with an animated transition: a click
// on the page area shows the next page (after the last, the first); with
// Shift held that change runs in slow motion. The change blocks until the
// transition has run, its frames (ZVTTransitionFrame, in the style set)
// drawn over the new page.
class AnimatingTabView : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultStyle = 6;
    static constexpr int kTransitionMs = 500;
    static constexpr int kSlowMotionMs = 3000;

    explicit AnimatingTabView(QStackedWidget& pages);

    int transitionStyle() const { return m_transitionStyle; }
    void setTransitionStyle(int style) { m_transitionStyle = style; }
    // Shows the page, animated unless the application's "isTestingInterface"
    // property is present and false.
    void selectTabViewItem(int index);
    // The duration of the last transition in milliseconds (0: not animated).
    int lastTransitionMs() const { return m_lastTransitionMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStackedWidget& m_pages;
    int m_transitionStyle = kDefaultStyle;
    bool m_slowMotionDemo = false;
    int m_lastTransitionMs = 0;
};
