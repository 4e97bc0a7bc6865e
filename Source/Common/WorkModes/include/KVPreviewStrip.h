#pragma once

#include <string>
#include <utility>

#include "KVControlPainter.h"
#include "KVRangedValue.h"
#include "KVViewGeometry.h"

// One strip of a strip preview control: a vertical strip at the left of the
// preview-control area or a horizontal one at its bottom, its value, the
// message that reports a change of it during a drag, its end caps, value
// label and caption. Every rectangle is computed from the bounds of the
// containing view and is the zero rectangle when those are unknown.
class KVPreviewStrip {
public:
    enum class Axis { kVertical, kHorizontal };

    // How a strip looks: its face image (none for a strip that paints its
    // face itself), its caption, and how far below their anchor the
    // vertical caption and the horizontal value label lie.
    struct Look {
        Axis axis;
        std::string faceImage;
        std::string caption;
        double captionDrop = 19.0;
        double labelDrop = 19.0;
    };

    static constexpr const char* kTopCapImage = "Top_Cap";
    static constexpr const char* kBottomCapImage = "Bottom_Cap";
    static constexpr const char* kLeftCapImage = "Left_Cap";
    static constexpr const char* kRightCapImage = "Right_Cap";
    static constexpr double kMaxLength = 512.0;
    static constexpr double kTrackInset = 5.0;
    static constexpr double kLabelHeight = 15.0;

    KVPreviewStrip(Look look, KVRangedValue value, int changeMessage)
        : m_look(std::move(look)), m_value(value), m_changeMessage(changeMessage)
    {
    }
    virtual ~KVPreviewStrip() = default;

    KVRangedValue& Value() { return m_value; }
    const KVRangedValue& Value() const { return m_value; }
    int ChangeMessage() const { return m_changeMessage; }
    Axis GetAxis() const { return m_look.axis; }

    KVRect StripRect(const KVRect& bounds) const;
    // The strip shortened at both ends: where a press starts tracking.
    KVRect TrackRect(const KVRect& bounds) const;
    // The whole-number value the pointer asks for, within the range.
    virtual double PointerValue(const KVRect& bounds, const KVPoint& point) const = 0;
    // What shows the current value: the thumb or the current cell.
    virtual KVRect SelectionRect(const KVRect& bounds) const = 0;
    KVRect ValueLabelRect(const KVRect& bounds) const;
    KVRect CaptionRect(const KVRect& bounds) const;

    void Draw(KVControlPainter& painter, const KVRect& bounds) const;

    // The width the controls give a label of n characters.
    static double LabelWidth(size_t characters) { return (3.0 * static_cast<double>(characters) + 3.0) * 2.0; }

protected:
    virtual void DrawFace(KVControlPainter& painter, const KVRect& bounds) const = 0;
    const Look& GetLook() const { return m_look; }

private:
    void DrawCaps(KVControlPainter& painter, const KVRect& strip) const;

    Look m_look;
    KVRangedValue m_value;
    int m_changeMessage;
};

// A strip whose value runs linearly along its track, shown by a thumb.
class KVLinearStrip : public KVPreviewStrip {
public:
    using KVPreviewStrip::KVPreviewStrip;

    // The value at a coordinate on the strip's axis: the ends of the track
    // give the ends of the range.
    double ValueFromPosition(const KVRect& bounds, const KVPoint& point) const;
    double PointerValue(const KVRect& bounds, const KVPoint& point) const override;
    // The thumb: across the whole strip, 4 thick along it.
    KVRect SelectionRect(const KVRect& bounds) const override;

protected:
    void DrawFace(KVControlPainter& painter, const KVRect& bounds) const override;
};
