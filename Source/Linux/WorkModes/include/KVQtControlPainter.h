#pragma once

#include "KVControlPainter.h"

class QPainter;
class KVQtControlImages;

// The preview controls' drawing on a QPainter over a widget of the given
// height; the controls' coordinates (y up) are turned into Qt's here.
class KVQtControlPainter : public KVControlPainter {
public:
    KVQtControlPainter(QPainter& painter, double viewHeight, KVQtControlImages& images);

    void FillRect(const KVRect& rect, const KVColor& color) override;
    void FrameRect(const KVRect& rect, const KVColor& color, double lineWidth) override;
    void FillRoundedRect(const KVRect& rect, double radius, const KVColor& color) override;
    void FillPolygon(const std::vector<KVPoint>& corners, const KVColor& color) override;
    void StrokeLine(const KVPoint& from, const KVPoint& to, const KVColor& color, double width) override;
    void FillGradient(const KVRect& rect, const KVColor& first, const KVColor& second, bool vertical) override;
    void DrawText(const std::string& text, const KVRect& rect, const KVColor& color, Alignment alignment) override;
    void DrawImage(const std::string& name, const KVRect& rect) override;
    KVSize ImageSize(const std::string& name) override;

private:
    QPainter& m_painter;
    double m_viewHeight;
    KVQtControlImages& m_images;
};
