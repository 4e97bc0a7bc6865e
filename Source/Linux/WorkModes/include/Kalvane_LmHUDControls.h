#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <string>

#include "KVQtControlImages.h"

// The HUD family's controls, drawn from its pictures ("N" faces, "P" while
// pressed; a disabled control shows the same faces). Each reads its
// pictures from a folder, the filter bundle's resources unless one is set;
// a picture that is missing is not drawn.

// Draws a three-piece background: the left and right caps each half their
// width inside the frame's edges, the fill stretched exactly between them,
// all three on the line the left cap's height centres in the frame, lifted
// by the given points.
void KVDrawHUDThreePiece(class QPainter& painter, const QRect& frame, const QImage* left, const QImage* fill,
                         const QImage* right, int lift);

// A push button on the glass pill, or (checkable) a check box or radio
// button whose face shows its state. Its title is white.
class Kalvane_LmHUDButton : public QPushButton {
public:
    static constexpr int kRadioButtonType = 4;

    explicit Kalvane_LmHUDButton(QWidget* parent = nullptr);
    void SetPicturesFolder(const std::string& folder) { m_pictures = KVQtControlImages(folder); }
    // The button type last given (the radio type draws radio faces); 0
    // until set.
    void SetButtonType(int type) { m_buttonType = type; }
    int ButtonType() const { return m_buttonType; }
    // The name of the face a state-showing button draws now.
    std::string IndicatorPictureName() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KVQtControlImages m_pictures;
    int m_buttonType = 0;
};

// A pop-up drawn from pictures: it knows whether it is pressed (from the
// press until its menu closes).
class KVSkinnedPopUp : public QComboBox {
public:
    using QComboBox::QComboBox;
    void SetPicturesFolder(const std::string& folder) { m_pictures = KVQtControlImages(folder); }
    bool IsPressed() const { return m_pressed; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hidePopup() override;

    KVQtControlImages m_pictures;

private:
    bool m_pressed = false;
};

// A pop-up on the glass pill with its arrows; its title white, 11 points,
// 2 points further right than a plain pop-up's.
class Kalvane_LmHUDPopUpButton : public KVSkinnedPopUp {
public:
    using KVSkinnedPopUp::KVSkinnedPopUp;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A slider on the dark track: the round knob without tick marks, the
// pointed one (2 points taller, 2 lower) with them.
class Kalvane_LmHUDSlider : public QSlider {
public:
    explicit Kalvane_LmHUDSlider(QWidget* parent = nullptr);
    void SetPicturesFolder(const std::string& folder) { m_pictures = KVQtControlImages(folder); }
    // Where the knob is drawn.
    QRect KnobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KVQtControlImages m_pictures;
};
