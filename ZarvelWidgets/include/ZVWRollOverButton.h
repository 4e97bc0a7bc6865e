#pragma once

#include <QColor>
#include <QMenu>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

#include <functional>

#include "ZVWSkin.h"
#include "ZarvelExport.h"

class QTimer;

// The inset of the roll-over look inside its button, read by the button's
// sizing and drawing; writable, 0 until set.
ZARVEL_EXPORT extern double rv_insetCell;

// The look of the roll-over button (the design's cell): a rounded, shaded
// plate whose colours change between normal, mouse-over and pressed, with
// a menu arrow at the right end. It lays itself out again whenever the
// frame's size, the bezel style or the menu changes. Geometry is in the
// button's y-down coordinates (a button is a flipped view).
class ZARVEL_EXPORT ZVWRollOverLook {
public:
    enum class Look { Pressed, ToggledOn, MouseOver, Normal };
    struct Colours {
        QColor control, frame, text, arrow, shading;
    };
    static constexpr int kRoundedBezel = 6;
    static constexpr int kOnOffType = 6;

    ZVWRollOverLook();

    Colours normal, mouseOver, highlighted;
    ZVWSkin::Shadow textShadow{QColor(0, 0, 0, 85), {0, 0}, 0};
    ZVWSkin::Shadow mouseOverTextShadow;
    ZVWSkin::Shadow highlightedControlShadow;
    int shadingMode = 0;
    double popUpMenuDelay = 0.6;
    bool showArrow = false;
    bool mouseOverFlag = false;
    bool rollOver = true;

    int BezelStyle() const { return m_bezelStyle; }
    void SetBezelStyle(int style);
    void SetHasMenu(bool hasMenu);
    bool HasMenu() const { return m_hasMenu; }
    QSizeF LastFrameSize() const { return m_lastFrameSize; }

    // The look that applies.
    Look Which(bool pressed, int state) const;
    // The title shown: the alternate title while toggled on.
    QString RealTitle(const QString& title, const QString& alternate, int state) const;

    // The layout for a frame; run by Draw when the size changed.
    void Layout(const QRectF& frame, const QFont& font);
    const QRectF& TextRect() const { return m_textRect; }
    const QPainterPath& BackgroundPath() const { return m_backgroundPath; }
    const QPainterPath& HighlightedBackgroundPath() const { return m_highlightedBackgroundPath; }
    const QPainterPath& ArrowPath() const { return m_arrowPath; }

    // The width that fits the title in a frame of this height.
    qreal WidthForFrame(const QRectF& frame, const QFont& font, const QString& title) const;

    void Draw(QPainter& painter, const QRectF& frame, const QFont& font, const QString& title, bool pressed, int state,
              bool enabled);

private:
    qreal SideInset(const QFont& font, qreal radius, qreal extra) const;

    QRectF m_textRect;
    QPainterPath m_backgroundPath;
    QPainterPath m_highlightedBackgroundPath;
    QPainterPath m_arrowPath;
    QSizeF m_lastFrameSize;
    int m_bezelStyle = 1;
    bool m_hasMenu = false;
};

// A rounded, shaded push button with three looks and an optional menu that
// pops up when the click lands right of the title or when the mouse is
// held for the look's delay (0.6 s; every drag starts it anew). A click
// released earlier sends the action (clicked); an on/off type button
// advances its state after the action, so the action sees the old state.
// With roll-over off it tracks as a plain push button and shows the
// highlighted colours and the alternate title while its state is on.
class ZARVEL_EXPORT ZVWRollOverButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString alternateTitle READ AlternateTitle WRITE SetAlternateTitle)
    Q_PROPERTY(int bezelStyle READ BezelStyle WRITE SetBezelStyle)
    Q_PROPERTY(int buttonType READ ButtonType WRITE SetButtonType)
    Q_PROPERTY(bool rollOver READ RollOver WRITE SetRollOver)
public:
    using Clock = std::function<double()>;

    explicit ZVWRollOverButton(QWidget* parent = nullptr);

    ZVWRollOverLook& Look() { return m_look; }
    bool RollOver() const { return m_look.rollOver; }
    void SetRollOver(bool rollOver);
    int BezelStyle() const { return m_look.BezelStyle(); }
    void SetBezelStyle(int style);
    void SetPopUpMenu(QMenu* menu);
    QMenu* PopUpMenu() const { return m_menu; }
    int ButtonType() const { return m_buttonType; }
    void SetButtonType(int type) { m_buttonType = type; }
    int State() const { return m_state; }
    void SetState(int state);
    QString AlternateTitle() const { return m_alternateTitle; }
    void SetAlternateTitle(const QString& title) { m_alternateTitle = title; }
    // Seconds on a steady clock; tests hand in their own.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // The frame the look draws in: the bounds inset by rv_insetCell.
    QRectF CellFrame() const;
    // Fits the width to the title (and the arrow).
    void SizeToFit();
    // The menu's place: the cell frame's origin moved by (+1, -5.5) in
    // the design's y-up terms, so 5.5 points down from the top edge.
    QPoint MenuPosition() const;

    bool IsPressed() const { return m_pressed; }

signals:
    void menuShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowMenu();
    void CheckMenuDelay();
    void EndTracking();
    // An on/off button (type 6) to its next state; others keep theirs.
    void AdvanceOnOffState();
    void SetMouseOver(bool over);

    ZVWRollOverLook m_look;
    QPointer<QMenu> m_menu;
    QTimer* m_menuTimer;
    Clock m_clock;
    QString m_alternateTitle;
    double m_lastMoveTime = 0;
    int m_buttonType = 0;
    int m_state = 0;
    bool m_pressed = false;
    bool m_tracking = false;
};
