/*
 * Lays out the before and after labels of a preview viewport. The viewport and view mode decide
 * which labels appear and where, and an unknown viewport gets none.
 */
#include "KVProPreviewDecals.h"

#include "ZarvelPreviewView.h"

namespace {

KVProPreviewDecal Decal(bool before, int x0, int y0, const std::string& title)
{
    KVProPreviewDecal decal;
    decal.before = before;
    decal.x0 = x0;
    decal.y0 = y0;
    decal.title = title.substr(0, KVProPreviewDecal::kTitleLimit);
    // Ten pixels per byte of the cut title, plus one more ten and 20 of padding: a six-letter
    // title gives 90.
    decal.width = (static_cast<int>(decal.title.size()) + 1) * 10 + 20;
    return decal;
}

} // namespace

std::vector<KVProPreviewDecal> KVProPreviewDecals(int viewportID, int viewMode, int w, int h,
                                                  const std::string& beforeTitle, const std::string& afterTitle)
{
    const int bottom = h - KVProPreviewDecal::kHeight;
    switch (viewportID) {
    case ZarvelPreviewView::kViewportSingle:
        // Both halves share one viewport here, so the after label starts 2 pixels past the middle:
        // at w 801 its x0 is 403.
        if (viewMode == 2)
            return {Decal(true, 0, bottom, beforeTitle), Decal(false, (w + 1) / 2 + 2, bottom, afterTitle)};
        if (viewMode == 4)  // the before decal ends 2 pixels above the middle
            return {Decal(true, 0, (h + 1) / 2 - 23, beforeTitle), Decal(false, 0, bottom, afterTitle)};
        return {Decal(false, 0, bottom, afterTitle)};
    case ZarvelPreviewView::kViewportLeft:
    case ZarvelPreviewView::kViewportTop: return {Decal(true, 0, bottom, beforeTitle)};
    case ZarvelPreviewView::kViewportRight:
    case ZarvelPreviewView::kViewportBottom: return {Decal(false, 0, bottom, afterTitle)};
    default: return {};
    }
}
