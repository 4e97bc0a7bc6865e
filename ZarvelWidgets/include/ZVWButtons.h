#pragma once

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "ZarvelExport.h"

// The simple skinned buttons. Each is the Qt button it stands for (so an
// interface file sets its title, state and checkability as for any
// button) whose drawing is the framework's: control and cell are one
// widget, and the looks below are the cells' drawing, kept apart so they
// can be drawn and checked on their own. Titles are light grey with the
// black title shadow when enabled.
namespace ZVWButtonLooks {

// The check box composite, 14 x 16: shadow, blackened colour mask,
// background and, only when checked (not mixed), the check mark.
ZARVEL_EXPORT QImage CheckBoxComposite(Qt::CheckState state);
// The radio image by enabled state; the mixed state shows as off.
ZARVEL_EXPORT QImage RadioImage(bool enabled, Qt::CheckState state);

// The gradient button's interior: the rectangle inset and its top and
// bottom greys. Highlighted wins over disabled.
struct GradientFill {
    qreal inset;
    int top;
    int bottom;
};
ZARVEL_EXPORT GradientFill GradientButtonFill(bool highlighted, bool enabled);

// The on/off switch's knob position (x of its left edge) and whether the
// pressed line shows.
ZARVEL_EXPORT qreal OnOffKnobX(bool pressed, bool on);
ZARVEL_EXPORT QImage OnOffKnobImage();

} // namespace ZVWButtonLooks

// A push button; made a switch (SetButtonType(kSwitch)) it shows a check
// box with the styled title.
class ZARVEL_EXPORT ZVWButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int buttonType READ ButtonType WRITE SetButtonType)
public:
    static constexpr int kSwitch = 3;
    explicit ZVWButton(QWidget* parent = nullptr);
    int ButtonType() const { return m_isCheckBox ? kSwitch : 0; }
    void SetButtonType(int type);
    bool IsCheckBox() const { return m_isCheckBox; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isCheckBox = false;
};

// The image-composited check box; disabled, it shows the platform's box
// unshifted.
class ZARVEL_EXPORT ZVWCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    // Where the indicator is drawn: the composite one point higher.
    QRect IndicatorRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ZARVEL_EXPORT ZVWRadioButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A flat button filled with a vertical gradient inside a black outline.
class ZARVEL_EXPORT ZVWGradientButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Its title and nothing else; white while pressed or on.
class ZARVEL_EXPORT ZVWTextOnlyButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QColor TitleColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A drawn on/off switch with its title to the right; the alternate title
// shows while it is on.
class ZARVEL_EXPORT ZVWOnOffButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString alternateTitle READ AlternateTitle WRITE SetAlternateTitle)
public:
    explicit ZVWOnOffButton(QWidget* parent = nullptr);
    QString AlternateTitle() const { return m_alternateTitle; }
    void SetAlternateTitle(const QString& title) { m_alternateTitle = title; }
    QString ShownTitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_alternateTitle;
};

// An image that acts as a button: clicked as soon as the mouse goes down,
// with no tracking and no highlight.
class ZARVEL_EXPORT ZVWImageButton : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
