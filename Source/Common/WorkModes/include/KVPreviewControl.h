#pragma once

#include "KVFramedView.h"
#include "KVViewContainer.h"

// A preview control: a view container with the image preview (the inner
// preview view, not owned) that it moves inside its area to show its
// values. The preview's size follows the area: the part of the containing
// view left to the preview (the control's margins taken off) less a
// movement range on each axis, so that the preview takes most of the area
// at any size and still has room to move with the values.
class KVPreviewControl : public KVViewContainer {
public:
    // What the control takes off the containing view for its strips or
    // dots: the preview's area starts left and bottom points in and is
    // width and height points smaller than the containing view.
    struct Margins {
        double left;
        double bottom;
        double width;
        double height;
    };

    void SetInnerPreviewView(KVFramedView* view) { m_innerPreviewView = view; }
    // Moves the inner preview view to the values and marks the whole area
    // for redrawing.
    virtual void Update();
    virtual void MoveInnerPreviewView() = 0;
    // The inner preview view's size from the containing view's bounds (the
    // owner calls it when the containing view changes size, before
    // Update); its place is left as it is. Nothing without either view;
    // false when the size was already that.
    bool SizeInnerPreviewView();

    // The room the preview keeps to move along an axis of that length:
    // 4 % of it, at least 16 and at most 64 points (never more than the
    // length).
    static double MovementRange(double length);
    // The preview's area in the containing view's coordinates; the zero
    // rectangle without a containing view.
    KVRect PreviewArea() const;

protected:
    explicit KVPreviewControl(Margins margins) : m_margins(margins) {}
    // Gives the inner preview view that origin, keeping its size; the area
    // is then redrawn at once or marked for redrawing.
    void PlaceInnerPreviewView(const KVPoint& origin, bool redrawNow);

    KVFramedView* m_innerPreviewView = nullptr;

private:
    Margins m_margins;
};
