/*
 * Places the before and after captions of the preview and paints them as translucent quads with
 * bitmap text. The first function is plain arithmetic on the viewport size and touches no GL
 * state; its list goes to the second, which needs a current GL context. Both must be given the
 * same width and height, since the quads are pixel positions measured from the top left.
 */
#include "ZarvelBeforeAfterLabels.h"

#include "ZarvelGL.h"
#include "ZarvelGLDrawScopes.h"
#include "ZarvelGLDrawUtils.h"
#include "ZarvelPreviewView.h"

namespace {

constexpr const char* kBefore = "Before";
constexpr const char* kAfter = "After";

} // namespace

std::vector<ZarvelBeforeAfterLabel> ZarvelBeforeAfterLabels(int viewportID, int viewMode, int w, int h)
{
    switch (viewportID) {
    case ZarvelPreviewView::kViewportSingle:
        // Side by side: the captions flank the middle column. With w = 801, c is 401, so the quads
        // span 329 to 399 and 405 to 465.
        if (viewMode == 2) {
            const int c = (w + 1) / 2;
            return {{kBefore, c - 72, 0, c - 2, 21, c - 64, 17}, {kAfter, c + 4, 0, c + 64, 21, c + 14, 17}};
        }
        if (viewMode == 4) {
            const int c = (h + 1) / 2;
            return {{kBefore, w - 70, c - 25, w, c - 4, w - 62, c - 8}, {kAfter, w - 60, c + 2, w, c + 23, w - 50, c + 19}};
        }
        return {};
    // In the paired viewports each caption hugs the edge shared with its partner, so the two meet
    // at the divider.
    case ZarvelPreviewView::kViewportLeft: return {{kBefore, w - 70, 0, w, 21, w - 62, 17}};
    case ZarvelPreviewView::kViewportRight: return {{kAfter, 0, 0, 60, 21, 10, 17}};
    case ZarvelPreviewView::kViewportTop: return {{kBefore, w - 70, h - 21, w, h, w - 62, h - 4}};
    case ZarvelPreviewView::kViewportBottom: return {{kAfter, w - 60, 0, w, 21, w - 50, 17}};
    default: return {};
    }
}

void ZarvelDrawBeforeAfterLabels(const std::vector<ZarvelBeforeAfterLabel>& labels, int w, int h)
{
    if (labels.empty())
        return;
    ZarvelGLMatrixScope modelview(GL_MODELVIEW);
    glLoadIdentity();
    ZarvelGLMatrixScope projection(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is h and top is 0, which flips y so that row 0 is the top row.
    glOrtho(0, w, h, 0, -1, 1);
    ZarvelGLAttribScope saved(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const ZarvelBeforeAfterLabel& label : labels) {
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        glRectf(static_cast<float>(label.left), static_cast<float>(label.top), static_cast<float>(label.right),
                static_cast<float>(label.bottom));
        glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
        // glRasterPos latches the current colour for bitmaps, so the white has to be set before
        // this call.
        glRasterPos2f(static_cast<float>(label.textX), static_cast<float>(label.textY));
        ZarvelGLDrawUtils::drawText(label.text, ZarvelBitmapFontId::kHelvetica18);
    }
}
