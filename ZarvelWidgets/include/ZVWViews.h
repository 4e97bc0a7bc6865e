#pragma once

#include <QWidget>

#include "ZVWPainters.h"
#include "ZarvelExport.h"

// How the widget framework maps onto Qt
// --------------------------------------
// - Control and cell are one widget. Each control is the Qt widget it
//   stands for (a check box is a QCheckBox, the slider a QSlider), so
//   interface files set its title, state and range as for any widget; its
//   drawing is done by a small look object beside it (ZVWSliderLook,
//   ZVWRollOverLook, ZVWButtonLooks, ZVWListLook) that can be drawn and
//   checked on its own.
// - The design's geometry is in each view's own coordinates, y up unless
//   the view is flipped; ZVWCanvas is the one place where they become Qt's
//   y-down coordinates. Controls and panes are flipped views, so their
//   geometry is Qt's as it stands.
// - The cell swap is ZVWUiLoader: a QUiLoader whose factory makes the
//   framework's classes by the class names that .ui files give.
// - The pane animation (ZVWCollapsibleViewsAnimation) runs its eased steps
//   on a timer inside a local event loop that excludes user input.
// - Delegates' optional call-backs are Qt signals and slots
//   (minValueChanged, editingFinishedWithReturn, ...) or, where the answer
//   matters, a small interface (ZVWPaneAnimationDelegate).
// - Images are PNG skins in the framework's bundle (ZVWSkin), drawn at
//   build time by tools/ZVWSkinGenerator.
//
// The framework's plain views and its window.
//
// A painted view keeps an ordered painter list; on every paint its
// painters draw over the view's bounds (not the dirty rectangle), in the
// view's own coordinates, before anything the subclass draws. A view is
// unflipped (y up) unless told otherwise; the canvas converts.
class ZARVEL_EXPORT ZVWView : public QWidget {
    Q_OBJECT
public:
    explicit ZVWView(QWidget* parent = nullptr);

    void AddPainter(ZVWPainterRef painter) { m_painters.AddPainter(std::move(painter)); }
    void RemovePainter(const ZVWPainterRef& painter) { m_painters.RemovePainter(painter); }
    void RemoveAllPainters() { m_painters.RemoveAllPainters(); }
    const ZVWPainterList& Painters() const { return m_painters; }

    bool IsFlipped() const { return m_flipped; }
    void SetFlipped(bool flipped) { m_flipped = flipped; }

    // The bounds in the view's own coordinates: (0, 0, width, height).
    QRectF Bounds() const { return QRectF(0, 0, width(), height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // What a subclass draws under the painters; nothing here.
    virtual void DrawBackground(ZVWCanvas& canvas, const QRectF& dirty);

private:
    ZVWPainterList m_painters;
    bool m_flipped = false;
};

// Grey 78/255 in every dirty rectangle, painters over it.
class ZARVEL_EXPORT ZVWSolidView : public ZVWView {
    Q_OBJECT
public:
    using ZVWView::ZVWView;

protected:
    void DrawBackground(ZVWCanvas& canvas, const QRectF& dirty) override;
};

// A view that draws nothing of its own; its children still draw.
class ZARVEL_EXPORT ZVWAdornment : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A black top-level window that refuses to become the active (main and key)
// window while child windows are attached to it, such as the busy
// indicator floating over it. Child windows are Qt windows parented to it.
//
// The refusal holds: while a child window is attached the window tells the
// window system it takes no input focus (so neither the window manager nor
// an activateWindow() makes it active), takes no keyboard focus itself,
// and hands an activation it gets anyway back; it takes them again once
// the last child window is gone.
class ZARVEL_EXPORT ZVWWindow : public QWidget {
    Q_OBJECT
public:
    explicit ZVWWindow(QWidget* parent = nullptr);

    bool HasChildWindows() const;
    bool CanBecomeMainWindow() const { return !HasChildWindows(); }
    bool CanBecomeKeyWindow() const { return !HasChildWindows(); }
    bool AcceptsFirstResponder() const { return !HasChildWindows(); }

protected:
    bool event(QEvent* event) override;

private:
    void FollowChildWindows();

    Qt::FocusPolicy m_focusPolicy = Qt::NoFocus;
    bool m_refusing = false;
};

// The content view of the windows. Menu shortcuts reach the menus by Qt's
// own route (QAction shortcuts), so it adds nothing to a plain widget.
class ZARVEL_EXPORT ZVWContentView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
