#pragma once

#include <QImage>
#include <QSlider>

#include "ZarvelExport.h"
#include "ZarvelSliderControl.h"

// The skinned slider: a three-slice slot and a knob drawn from images, in
// light, dark and disabled variants. Control and cell are one widget; the
// drawing is the look's. A slider that the interface loader makes gets
// its skin in the dark variant; one made in code has none until
// LoadSkin, and draws neither slot nor knob.
class ZARVEL_EXPORT ZVWSliderLook {
public:
    enum Slice { LeftCap, Fill, RightCap };

    void LoadImages();
    bool DarkVariant() const { return m_darkVariant; }
    void SetDarkVariant(bool dark) { m_darkVariant = dark; }
    QSizeF KnobSize() const { return m_knob.size(); }
    bool HasImages() const { return !m_knob.isNull(); }

    // The knob image, centred on the platform's knob position, never
    // leaving the control: x within 0 and controlWidth - knob width.
    static QRectF KnobRect(const QRectF& baseKnob, const QSizeF& knobImage, qreal controlWidth);

    // The images drawn for a state, in drawing order: the slot's slice
    // (light then dark over it for a dark enabled slider), and the knob
    // (the dark knob replaces the light one).
    std::vector<QImage> SlotImages(Slice slice, bool enabled) const;
    QImage KnobImage(bool enabled) const;

    void DrawBar(QPainter& painter, const QRectF& bar, bool enabled) const;
    void DrawKnob(QPainter& painter, const QRectF& knob, bool enabled) const;

private:
    QImage m_slot[3], m_darkSlot[3], m_disabledSlot[3];
    QImage m_knob, m_darkKnob, m_disabledKnob;
    bool m_darkVariant = false;
};

// The foundation's slider wrapper drives it through ZarvelSliderControl.
class ZARVEL_EXPORT ZVWSlider : public QSlider, public ZarvelSliderControl {
    Q_OBJECT
public:
    explicit ZVWSlider(QWidget* parent = nullptr);

    // Gives the slider its images, as the interface loader does.
    void LoadSkin(bool darkVariant);
    const ZVWSliderLook& Look() const { return m_look; }

    // Bounds as floating-point values; the integer range of the slider
    // follows them. Each change is announced, so a paired value field can
    // follow the range.
    void SetMinValue(double minimum) override;
    void SetMaxValue(double maximum) override;
    double MinValue() const override { return m_minValue; }
    double MaxValue() const override { return m_maxValue; }
    // The value as a floating-point number, kept within the bounds; the
    // knob shows it rounded. Once the knob moves otherwise (the user, or
    // setValue), the value is the knob's position again.
    void SetFloatValue(double value) override;
    double FloatValue() const override;
    void SetControlEnabled(bool enabled) override { setEnabled(enabled); }
    bool IsControlEnabled() const override { return isEnabled(); }
    void SetControlHidden(bool hidden) override { setHidden(hidden); }
    bool IsControlHidden() const override { return isHidden(); }

    // Where the knob image is drawn, in the widget's coordinates.
    QRectF KnobRect() const;

signals:
    void minValueChanged(double minimum);
    void maxValueChanged(double maximum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZVWSliderLook m_look;
    double m_minValue = 0;
    double m_maxValue = 100;
    double m_floatValue = 0;
    int m_floatPosition = 0; // the knob's position when m_floatValue was set
};
