#pragma once

#include "KVViewGeometry.h"

// A view whose place its superview's owner decides: the image preview that
// the preview controls move inside their area. Its frame is in the
// coordinates of the view that holds it (points, y up).
class KVFramedView {
public:
    virtual ~KVFramedView() = default;
    virtual KVRect Frame() const = 0;
    virtual void SetFrame(const KVRect& frame) = 0;
};
