#pragma once

#include <QImage>
#include <QWidget>

#include <map>
#include <string>

// The light window of the framed family: a light grey body with corners
// rounded at 5 points, a title bar (25 points unless set) and, when given
// heights, a mid bar and a bottom bar, each in two-tone grey gradients
// between edge lines, the corner pictures at the window's corners, the
// title in black (more transparent while another window is active) over a
// white etched shadow, and the resize control's picture when resizable.
//
// An interface file lays out the content; AwakeFromUi puts it below the
// title bar: the frame is always 25 points taller than the content. The
// file may set the dynamic properties "titleBarHeight", "bottomBarHeight",
// "midBarHeight", "midBarOriginY" (above the bottom) and "resizable".
class Kalvane_LmIWindow : public QWidget {
public:
    static constexpr int kContentOffset = 25;
    static constexpr double kCornerRadius = 5.0;

    explicit Kalvane_LmIWindow(QWidget* parent = nullptr);

    // Reads the file's bar heights, places the content and takes the
    // pictures ("IWWindowCornerTL", "TR", "BL", "BR",
    // "IWWindowResizeControl") from the folder (the filter bundle's
    // resources when empty); a missing picture is not drawn.
    void AwakeFromUi(const std::string& picturesFolder = {});

    int TitleBarHeight() const { return m_titleBarHeight; }
    void SetTitleBarHeight(int height);
    int BottomBarHeight() const { return m_bottomBarHeight; }
    void SetBottomBarHeight(int height);
    int MidBarHeight() const { return m_midBarHeight; }
    int MidBarOriginY() const { return m_midBarOriginY; }
    void SetMidBarHeight(int height, int originY);
    // The title's colour now: black, alpha 0.9 while the window is the
    // active one, else 0.5.
    QColor TitleColor() const;

    static QRect ContentRectForFrameRect(const QRect& frame);
    static QRect FrameRectForContentRect(const QRect& content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DrawLowerBar(class QPainter& painter, const QRect& bar, bool bottom) const;
    void DrawTitleBar(class QPainter& painter, const QRect& bar) const;
    const QImage* Picture(const char* name) const;

    std::map<std::string, QImage> m_pictures;
    int m_titleBarHeight = 25;
    int m_bottomBarHeight = 0;
    int m_midBarHeight = 0;
    int m_midBarOriginY = 0;
    bool m_resizable = false;
};
