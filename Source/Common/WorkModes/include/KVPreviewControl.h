#pragma once

#include "KVFramedView.h"
#include "KVViewContainer.h"

// A preview control: a view container with the image preview (the inner
// preview view, not owned) that it moves inside its area to show its
// values.
class KVPreviewControl : public KVViewContainer {
public:
    void SetInnerPreviewView(KVFramedView* view) { m_innerPreviewView = view; }
    // Moves the inner preview view to the values and marks the whole area
    // for redrawing.
    virtual void Update();
    virtual void MoveInnerPreviewView() = 0;

protected:
    // Gives the inner preview view that origin, keeping its size; the area
    // is then redrawn at once or marked for redrawing.
    void PlaceInnerPreviewView(const KVPoint& origin, bool redrawNow);

    KVFramedView* m_innerPreviewView = nullptr;
};
