#pragma once

#include <QColor>
#include <QLabel>
#include <QPushButton>

#include <string>

#include "KVQtControlImages.h"
#include "Kalvane_LmHUDControls.h"

// The framed family's controls, drawn from its pictures: "D" faces while
// disabled, else "P" while pressed, else "N". Each reads its pictures from
// a folder, the filter bundle's resources unless one is set.

// Text with a one-point shadow below it, white unless set.
class Kalvane_EtchedText : public QLabel {
public:
    using QLabel::QLabel;
    void SetShadowColor(const QColor& colour) { m_shadowColor = colour; }
    QColor ShadowColor() const { return m_shadowColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_shadowColor = Qt::white;
};

// A push button on the light three-piece background with a bold 12-pixel
// title over a white shadow (or its picture, a point higher), or,
// checkable, a check box whose face names its state.
class Kalvane_LmIButton : public QPushButton {
public:
    explicit Kalvane_LmIButton(QWidget* parent = nullptr);
    void SetPicturesFolder(const std::string& folder) { m_pictures = KVQtControlImages(folder); }
    // "D", "P" or "N".
    const char* FaceSuffix() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KVQtControlImages m_pictures;
};

// A pop-up on the light three-piece background, its title in black.
class Kalvane_LmIPopUpButton : public KVSkinnedPopUp {
public:
    using KVSkinnedPopUp::KVSkinnedPopUp;

protected:
    void paintEvent(QPaintEvent* event) override;
};
