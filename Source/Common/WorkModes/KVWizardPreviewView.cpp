/*
 * Shows the wizard's variations in their viewports and blinks an outline round the one that was
 * picked. RefreshFromModel carries model changes to the renderer and posts a redraw; DrawScene
 * then sets the visibility of the shared layers for the current viewport before it draws.
 * UpdateSelf brings in work finished in the background. The blink goes through StartHighlight,
 * NextHighlightPhase and EndHighlight, in that order, and m_blinkViewport is -1 while none is
 * running. The view also converts points between pane and viewport, averages the colour under the
 * dropper and hands the final render its sharpener.
 */
#include "KVWizardPreviewView.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "KVWizardDialogModel.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"
#include "ZarvelGLDrawScopes.h"
#include "ZarvelGLViewPlatform.h"
#include "ZarvelPSImageCache.h"

namespace {

// White, grey, white, grey.
constexpr int kBlinkPhases = 4;

} // namespace

// Stops the background sharpening even if Dispose was never called. No GL object is touched here.
KVWizardPreviewView::~KVWizardPreviewView()
{
    m_renderer.Sharpener().Cancel();
}

// The cast is unchecked, so the model given to the base view must be a KVWizardDialogModel. Null
// stays null, and callers that can run without a model test for it.
KVWizardDialogModel* KVWizardPreviewView::WizardModel() const
{
    return static_cast<KVWizardDialogModel*>(m_model);
}

int KVWizardPreviewView::Init(ZarvelGLViewPlatform* view, ZarvelScene& scene)
{
    if (const int status = ZarvelPreviewView::Init(view, scene); status != 0)
        return status;
    // Cleared so that a view initialised again after a Dispose can be disposed of again.
    m_disposed = false;
    return m_renderer.Init(WizardModel());
}

// The base view goes first, and a failure there leaves the renderer untouched. A redraw is posted
// only when both have succeeded, so a failed refresh keeps the old frame.
int KVWizardPreviewView::RefreshFromModel()
{
    if (const int status = ZarvelPreviewView::RefreshFromModel(); status != 0)
        return status;
    if (const int status = m_renderer.Refresh(true); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    PostRedrawMessage();
    return 0;
}

void KVWizardPreviewView::Dispose()
{
    if (m_disposed || m_view == nullptr)
        return;
    m_disposed = true;
    // The worker is stopped before the context is asked for, so it ends even when MakeCurrent
    // fails.
    m_renderer.Sharpener().Cancel();
    // GL objects can only be deleted with their context current. The base view is disposed of
    // last, because the renderer still needs that context here.
    if (MakeCurrent())
        (void)m_renderer.Dispose();
    ZarvelPreviewView::Dispose();
}

void KVWizardPreviewView::UpdateSelf()
{
    // The renderer answers true when a background result has come in that the frame on show does
    // not have yet.
    if (m_renderer.UpdateSelf())
        PostRedrawMessage();
}

void KVWizardPreviewView::DrawScene(ZarvelScene& scene)
{
    ZarvelPreviewView::DrawScene(scene);
    const KVWizardDialogModel* model = WizardModel();
    if (model == nullptr)
        return;
    // Above 100 % the nearest texel is taken, so image pixels stay sharp squares; at 100 % and
    // below the texels are smoothed.
    const int filter = m_magnification > 1.0f ? GL_NEAREST : GL_LINEAR;
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    m_renderer.SetCheckerboard(true);
    const int viewport = m_viewports.GetCurrentViewport();
    const int mode = model->m_viewMode;
    using Layer = KVWizardRenderer::LayerID;
    if (viewport == kViewportSingle && mode == 0) {
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerLeft, true);
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerRight, false);
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerSharpened, false);
    } else if (viewport == kViewportLeft || viewport == kViewportTop) {
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerLeft, true);
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerRight, false);
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerCompressed, false);
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerSharpened, false);
    } else if (viewport == kViewportRight || viewport == kViewportBottom) {
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerLeft, false);
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerRight, true);
        // The opacity is a percentage: 35 is drawn as 0.35, and 0 hides the layer. SetupAfterLayer
        // comes last because it may replace the right layer, just made visible, with the sharpened
        // one.
        const int opacity = model->rightData.dravikOpacity;
        (void)m_renderer.SetLayerVisible(Layer::kWizardLayerCompressed, opacity != 0);
        (void)m_renderer.SetLayerOpacity(Layer::kWizardLayerCompressed, static_cast<float>(opacity) / 100.0f);
        (void)m_renderer.SetupAfterLayer();
    } else {
        // In any other viewport, or a single one in another view mode, nothing is added to what
        // the base view drew.
        return;
    }
    (void)m_renderer.Draw(scene, filter);
}

int KVWizardPreviewView::LocalToViewport(VPoint& point) const
{
    // The viewports are laid out from the bottom of the pane upwards, while local points count
    // from the top. In a pane 600 high a point at v 100 is tested at 500. On a miss the point is
    // left unconverted.
    const int hit = m_viewports.HitTest(VPoint{GetPaneHeight() - point.v, point.h});
    if (hit != -1)
        PaneToViewport(point, hit);
    return hit;
}

// The way back from LocalToViewport, but for the current viewport and not for one found by a hit
// test. On -1 the point is unchanged.
int KVWizardPreviewView::ViewportToLocal(VPoint& point) const
{
    const int current = m_viewports.GetCurrentViewport();
    int x = 0, y = 0, width = 0, height = 0;
    if (current == -1 || m_viewports.GetViewportDims(current, &x, &y, &width, &height) != 0)
        return -1;
    point.h += x;
    // Turns the viewport's bottom-up y into a distance from the top of the pane. With a pane of
    // 600 and a viewport 250 high at y 0, its top lies at 350, so v 10 becomes 360.
    point.v += GetPaneHeight() - height - y;
    return current;
}

void KVWizardPreviewView::ViewportToLocalRect(VRect& rect) const
{
    VPoint topLeft{rect.top, rect.left};
    VPoint bottomRight{rect.bottom, rect.right};
    (void)ViewportToLocal(topLeft);
    (void)ViewportToLocal(bottomRight);
    rect = VRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

// The image's rectangle in viewport coordinates. Both edges are rounded and then subtracted, since
// rounding the size alone can be a pixel off: top 3 and height 3 at 0.8 give 5 - 2 = 3 rows, where
// 2.4 alone would give 2.
VRect KVWizardPreviewView::DrawnImageRect() const
{
    const ZarvelScene& scene = m_model->m_imageScene;
    const double m = m_magnification;
    const auto round = [](double value) { return RoundToPixels(value); };
    const int32_t height = round((scene.m_top + scene.m_height) * m) - round(scene.m_top * m);
    const int32_t width = round((scene.m_left + scene.m_width) * m) - round(scene.m_left * m);
    return VRect{m_drawOrigin.v, m_drawOrigin.h, m_drawOrigin.v + height, m_drawOrigin.h + width};
}

bool KVWizardPreviewView::IsPointInImage(VPoint point) const
{
    // The point is this method's own copy, and LocalToViewport turns it into viewport coordinates,
    // the ones DrawnImageRect uses. The call must therefore come before the test below.
    if (m_model == nullptr || LocalToViewport(point) == -1)
        return false;
    return ZarvelUtils::pointInRect(point, DrawnImageRect(), 0);
}

void KVWizardPreviewView::Sleep(float seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
}

void KVWizardPreviewView::PlayHighlightSound()
{
    if (m_clickSound)
        m_clickSound();
}

// Plays the whole blink and blocks the caller meanwhile. StartHighlight shows phase 0, and each
// pass waits and shows the next: phases 1 and 2 return true, phase 3 returns false, so there are
// four phases and three pauses.
void KVWizardPreviewView::HighlightPreview(bool left)
{
    if (!StartHighlight(left))
        return;
    while (true) {
        Sleep(kHighlightPause);
        if (!NextHighlightPhase())
            break;
    }
    EndHighlight();
}

// The sound is played even without a view. False means that no blink was begun, so there is
// nothing to step or end.
bool KVWizardPreviewView::StartHighlight(bool left)
{
    PlayHighlightSound();
    if (m_view == nullptr)
        return false;
    m_blinkViewport = left ? kViewportLeft : kViewportRight;
    m_blinkPhase = 0;
    ShowBlinkPhase();
    return true;
}

bool KVWizardPreviewView::NextHighlightPhase()
{
    // Guards a caller that steps on after the last phase, or with no blink running: no further
    // phase is shown.
    if (m_blinkViewport == -1 || m_blinkPhase + 1 >= kBlinkPhases)
        return false;
    ++m_blinkPhase;
    ShowBlinkPhase();
    // The last phase is shown until the next frame.
    return m_blinkPhase + 1 < kBlinkPhases;
}

void KVWizardPreviewView::EndHighlight()
{
    // A second call does nothing, so no needless redraw is posted.
    if (m_blinkViewport == -1)
        return;
    m_blinkViewport = -1;
    m_outlineOnly = false;
    // Served after the blink: the outline goes with the next frame.
    PostRedrawMessage();
}

void KVWizardPreviewView::ShowBlinkPhase()
{
    // White and grey by turns.
    m_blinkGrey = m_blinkPhase % 2 == 0 ? 1.0f : 0.6f;
    // Each phase is a frame shown at once by the view's own paint (a GL
    // widget shows nothing that is only flushed into its context); it draws
    // only the outline, over the frame on show.
    m_outlineOnly = true;
    // A view that cannot paint at once has the outline drawn directly. The flag is set only around
    // this call, so that any other paint draws the full frame.
    if (!m_view->DisplayNow())
        OnDraw();
    m_outlineOnly = false;
}

void KVWizardPreviewView::OnDraw()
{
    if (!m_outlineOnly || m_blinkViewport == -1) {
        ZarvelPreviewView::OnDraw();
        return;
    }
    if (!MakeCurrent())
        return;
    // The outline needs the blinking viewport as the current one. The former one is put back
    // afterwards, because ViewportToLocal and DrawScene go by the current viewport.
    const int remembered = m_viewports.GetCurrentViewport();
    if (SetCurrentViewport(m_blinkViewport) == 0)
        DrawBeforeAfterDecals();
    if (remembered != -1)
        (void)SetCurrentViewport(remembered);
    glFlush();
}

void KVWizardPreviewView::DrawBeforeAfterDecals()
{
    // Keeps the outline to the picked side, whichever viewport is current when this is called.
    if (m_blinkViewport == -1 || m_viewports.GetCurrentViewport() != m_blinkViewport)
        return;
    const KVWizardDialogModel* model = WizardModel();
    const float imageWidth = model != nullptr ? model->m_imageScene.m_width : 0.0f;
    const float imageHeight = model != nullptr ? model->m_imageScene.m_height : 0.0f;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    ZarvelGLMatrixScope projection(GL_PROJECTION);
    // An origin above 0 means that the image begins inside the viewport, so the outline follows
    // the image: an image 400 wide at 0.5 gets x from -1 to 400, scaled to -0.5 to 200. Otherwise
    // the shift cancels the origin and the outline follows the viewport's edges. The vertical axis
    // is decided separately below.
    if (m_drawOrigin.h > 0) {
        glScalef(m_magnification, 1.0f, 1.0f);
        x0 = -1.0f;
        x1 = static_cast<float>(static_cast<int>(imageWidth));
    } else {
        glTranslatef(static_cast<float>(-m_drawOrigin.h), 0.0f, 0.0f);
        x1 = static_cast<float>(GetViewportWidth());
    }
    if (m_drawOrigin.v > 0) {
        glScalef(1.0f, m_magnification, 1.0f);
        y1 = static_cast<float>(static_cast<int>(imageHeight)) + 1.0f;
    } else {
        glTranslatef(0.0f, static_cast<float>(-m_drawOrigin.v), 0.0f);
        y1 = static_cast<float>(GetViewportHeight() - 1);
    }
    // Restores the enabled states and the current colour on return, so the outline's settings do
    // not reach later drawing.
    ZarvelGLAttribScope attributes(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor3f(m_blinkGrey, m_blinkGrey, m_blinkGrey);
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

bool KVWizardPreviewView::GetAvgColorAt(VPoint point, unsigned char rgb[3]) const
{
    const KVWizardDialogModel* model = WizardModel();
    const ZarvelPSImageCache* image = model != nullptr ? model->leftImage() : nullptr;
    if (image == nullptr || m_magnification <= 0.0f)
        return false;
    // About 4 screen pixels each way, whatever the zoom: radius 4 at 1.0, 8 at 0.5, and 0, a
    // single pixel, at 16.
    const int radius = static_cast<int>(4.0f / m_magnification + 0.5f);
    if (LocalToViewport(point) == -1)
        return false;
    LocalToImagePoint(&point);
    const int top = std::max(point.v - radius, 0);
    const int bottom = std::min(point.v + radius, image->m_height - 1);
    const int left = std::max(point.h - radius, 0);
    const int right = std::min(point.h + radius, image->m_width - 1);
    // The square is clipped to the image, and one wholly outside comes out reversed: v -10 with
    // radius 4 gives top 0 and bottom -6.
    if (top > bottom || left > right)
        return false;
    const int colours = std::clamp(image->m_channels, 1, 3);
    // The step from pixel to pixel counts the extra channels too, although only the colours are
    // summed.
    const size_t planes = static_cast<size_t>(image->m_channels + image->m_extraChannels);
    uint64_t sums[3] = {};
    uint64_t count = 0;
    for (int y = top; y <= bottom; ++y) {
        const unsigned char* row = image->GetData(y);
        if (row == nullptr)
            continue;
        for (int x = left; x <= right; ++x) {
            const size_t at = static_cast<size_t>(x) * planes;
            for (int c = 0; c < colours; ++c) {
                if (image->m_bytesPerChannel == 2) {
                    const uint64_t v = reinterpret_cast<const uint16_t*>(row)[at + static_cast<size_t>(c)];
                    // Brings 16-bit samples, whose full value is 32768, to 8 bits: 32768 gives 255
                    // and 16384 gives 127.
                    sums[c] += (v * 65535u) >> 23;
                } else {
                    sums[c] += row[at + static_cast<size_t>(c)];
                }
            }
            ++count;
        }
    }
    if (count == 0)
        return false;
    // The image holds unmapped pixels, so the average goes through the left maps to give the
    // colour as the left variation shows it. A grey image uses its one sum for all three channels.
    const KVWizardColorMaps& maps = m_renderer.LeftMaps();
    for (int c = 0; c < 3; ++c) {
        const uint64_t sum = sums[colours == 1 ? 0 : c];
        const int average =
            std::min(static_cast<int>(static_cast<double>(sum) / static_cast<double>(count) + 0.5), 255);
        rgb[c] =
            static_cast<unsigned char>(static_cast<int>(maps.channel(c)[static_cast<size_t>(average)] * 255.0f + 0.5f));
    }
    return true;
}

int KVWizardPreviewView::ReadImage(ZarvelPSImageCache*& out, const KVWizardFinalRender::Options& options)
{
    const KVWizardDialogModel* model = WizardModel();
    if (model == nullptr) {
        out = nullptr;
        ZARVEL_LOG_EVENT(kZarvelBadArgument);
        return kZarvelBadArgument;
    }
    // The checkerboard is a matter of the display only; DrawScene switches it on again with the
    // next frame.
    m_renderer.EnableICCSupport(false);
    m_renderer.SetCheckerboard(false);
    return KVWizardFinalRender::Render(*model, m_renderer.Sharpener(), options, out);
}
