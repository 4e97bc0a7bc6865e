#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QAbstractButton;

// The dark floating panel of the HUD family: a translucent body with
// rounded corners, a lighter 19-point title bar with the window title in
// white with an etched shadow, an image close button that hides the panel
// (3 points from its left and top edges) and resize indicator lines. Its
// style mask (the dynamic property "styleMask" of its interface file: 1
// titled, 2 closable, 8 resizable) chooses which of them it shows.
//
// An interface file lays out the panel's content; AwakeFromUi puts it in
// the frame: one point in from the left and right, below the title bar,
// so the frame is 2 points wider and 19 points taller than the content.
class Kalvane_LmHUDWindow : public QWidget {
public:
    static constexpr int kTitled = 1;
    static constexpr int kClosable = 2;
    static constexpr int kResizable = 8;
    static constexpr int kTitleBarHeight = 19;
    static constexpr int kCloseButtonSize = 13;
    static constexpr double kCornerRadius = 6.5;
    static constexpr const char* kCloseButtonName = "_hudCloseButton";

    explicit Kalvane_LmHUDWindow(QWidget* parent = nullptr);

    // After the interface file is loaded: reads the style mask, places the
    // content in the frame and adds the close button with its picture
    // ("HUDCloseButton"; none drawn when it is missing). The panel floats
    // above the other windows and draws its own frame.
    void AwakeFromUi(const QImage& closePicture);
    int StyleMask() const { return m_styleMask; }
    // Null without the closable bit.
    QAbstractButton* CloseButton() const { return m_closeButton; }

    // The content rectangle of a frame rectangle (y down), and back.
    static QRect ContentRectForFrameRect(const QRect& frame);
    static QRect FrameRectForContentRect(const QRect& content);

    // The colours the next drawing uses; nothing is redrawn by setting one.
    void SetBackColor(const QColor& colour) { m_backColor = colour; }
    void SetTextColor(const QColor& colour) { m_textColor = colour; }
    void SetTitleBarColor(const QColor& colour) { m_titleBarColor = colour; }
    void SetTitleBarShadowColor(const QColor& colour) { m_titleBarShadowColor = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DrawTitleBar(class QPainter& painter, const QRectF& bar) const;
    void DrawResizeIndicators(class QPainter& painter) const;

    QColor m_backColor = QColor(32, 32, 32, 213);
    QColor m_textColor = Qt::white;
    QColor m_titleBarColor = QColor(64, 64, 64, 217);
    QColor m_titleBarShadowColor = QColor(32, 32, 32, 128);
    QAbstractButton* m_closeButton = nullptr;
    int m_styleMask = kTitled | kClosable;
};
