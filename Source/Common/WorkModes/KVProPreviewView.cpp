/*
 * Draws a photo's before and after sides in the viewports of a dialog preview and finds the
 * picture point and colours under a position. Init ties the view to the dialog model,
 * RefreshFromModel builds or updates the renderer, and DrawScene runs the effects, then draws a
 * side by switching two layers of the one renderer. Drawing and point queries share the viewport
 * manager, the view mode and the scale factors, so a change to the split must be made in both.
 * ReadImage bypasses the viewports and renders the whole picture at full size into a cache.
 */
#include "KVProPreviewView.h"

#include <new>

#include "KVProDialogModel.h"
#include "KVProPreviewDecals.h"
#include "KVRememberedContext.h"
#include "ZarvelErrors.h"
#include "ZarvelGL.h"
#include "ZarvelGLDrawScopes.h"
#include "ZarvelGLErrors.h"
#include "ZarvelGLScopes.h"
#include "ZarvelImageTile.h"
#include "ZarvelPSImageCache.h"
#include "ZarvelTexLayer.h"

namespace {

// Half the strip between the halves of a split view.
constexpr int kHalfGap = ZarvelPreviewView::kViewportGap / 2;
// Side in pixels of the square the icon is stretched to, whatever size its image has.
constexpr int kDisclosureSide = 16;

} // namespace

KVProPreviewView::KVProPreviewView() = default;

KVProPreviewView::KVProPreviewView(const std::string& dravikLibraryPath) : m_renderer(dravikLibraryPath) {}

// The icon's texture is a bare GL name, so it is deleted by hand; m_renderer disposes itself in
// its own destructor.
KVProPreviewView::~KVProPreviewView() { DeleteDisclosureTexture(); }

// Null when no model is set or when it is of another type, so callers test the result before use.
KVProDialogModel* KVProPreviewView::ProModel() const { return dynamic_cast<KVProDialogModel*>(m_model); }

// The model must be set before this call. The renderer only stores the pointer here; its layers
// and shader program are built by the first refresh.
int KVProPreviewView::Init(ZarvelGLViewPlatform* view, ZarvelScene& image)
{
    if (ProModel() == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    if (const int status = ZarvelPreviewView::Init(view, image); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    EnableMouseMovedEvents(true);
    return m_renderer.Init(ProModel());
}

// The first successful call builds the layers and the shader program; later ones only recompute
// the map tables, until a dispose or a full-resolution render asks for a new build.
int KVProPreviewView::RefreshFromModel()
{
    if (const int status = ZarvelPreviewView::RefreshFromModel(); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    if (const int status = m_renderer.Refresh(true); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    if (const int current = m_viewports.GetCurrentViewport(); current != -1)
        if (const int status = SetCurrentViewport(current); status != 0)
            return status;
    // The tiles are processed when the next frame draws them (DrawScene):
    // changes that come faster than frames are drawn once, the last one.
    PostRedrawMessage();
    return 0;
}

// The context is made current first because GL objects are deleted here. The icon and the renderer
// go while the base view is still set up.
void KVProPreviewView::Dispose()
{
    MakeCurrent();
    DeleteDisclosureTexture();
    (void)m_renderer.Dispose();
    ZarvelPreviewView::Dispose();
}

// Drops the layers, engines and program but keeps the view and its icon. The renderer still knows
// its model, so the next RefreshFromModel builds everything again.
void KVProPreviewView::ReleaseRenderer()
{
    MakeCurrent();
    (void)m_renderer.Dispose();
}

// Layers and engines stay bound; just the resident tiles go. The composites above and below are
// optional, hence the test for a missing layer.
void KVProPreviewView::ReleaseTextures()
{
    if (!MakeCurrent())
        return;
    for (int id : {KVProRenderer::kLayerAbove, KVProRenderer::kLayerBelow, KVProRenderer::kLayerBefore,
                   KVProRenderer::kLayerAfter})
        if (ZarvelTexLayer* layer = m_renderer.FindLayer(id))
            (void)layer->RemoveAllResidentImageTile();
}

// True from the renderer means a compressed copy was taken in since the last call, here or by an
// earlier colour read, so the frame on screen is out of date.
void KVProPreviewView::UpdateSelf()
{
    if (m_renderer.UpdateSelf())
        PostRedrawMessage();
}

// Both sides are layers of one list, so one is hidden before the other is drawn; the surrounding
// composites appear in both passes. A failure is logged and not returned, so the other half of a
// split is still attempted.
void KVProPreviewView::DrawOneSide(const ZarvelScene& scene, int filter, bool after)
{
    (void)m_renderer.SetLayerVisible(KVProRenderer::kLayerBefore, !after);
    (void)m_renderer.SetLayerVisible(KVProRenderer::kLayerAfter, after);
    if (const int status = m_renderer.Draw(scene, filter); status != 0)
        ZARVEL_LOG_EVENT(status);
}

void KVProPreviewView::DrawScene(ZarvelScene& scene)
{
    ZarvelPreviewView::DrawScene(scene);
    const KVProDialogModel* model = ProModel();
    if (model == nullptr)
        return;
    // Both sides are processed before either is drawn, because DrawOneSide shows what the layers
    // already hold. On failure neither side is drawn.
    if (const int status = m_renderer.ApplyEffects(scene, false); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return;
    }
    // Enlarged pixels keep hard edges: a scale of 1 at magnification 2 gives 2 and GL_NEAREST,
    // while exactly 1 or less is smoothed.
    const int filter = m_hScaleFactor * m_magnification > 1.0f ? GL_NEAREST : GL_LINEAR;
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // A scissor box left on from elsewhere would clip the views that are drawn whole.
    glDisable(GL_SCISSOR_TEST);
    m_renderer.EnableCheckerboard(true);
    // With the preview off the before side fills the viewport in every view mode, without a split.
    if (!model->mShowPreview) {
        DrawOneSide(scene, filter, false);
        return;
    }
    const std::array<int, 4> viewport = CurrentViewport();
    const int x = viewport[0], y = viewport[1], W = viewport[2], H = viewport[3];
    // Each half of a split view through its own scissor; the strip between
    // them keeps the clear colour.
    const auto split = [&](std::array<int, 4> before, std::array<int, 4> after) {
        glEnable(GL_SCISSOR_TEST);
        // glScissor counts in window pixels from the bottom left, so the viewport's own origin is
        // added to each half.
        glScissor(x + before[0], y + before[1], before[2], before[3]);
        DrawOneSide(scene, filter, false);
        glScissor(x + after[0], y + after[1], after[2], after[3]);
        DrawOneSide(scene, filter, true);
        glDisable(GL_SCISSOR_TEST);
    };
    switch (m_viewports.GetCurrentViewport()) {
    case kViewportSingle:
        if (m_currentViewMode == 2)
            split({0, 0, W / 2 - kHalfGap, H}, {W / 2 + kHalfGap, 0, W / 2 - kHalfGap, H});
        else if (m_currentViewMode == 4)  // the upper half is the before side
            split({0, H / 2 + kHalfGap, W, H / 2 - kHalfGap}, {0, 0, W, H / 2 - kHalfGap});
        else if (m_currentViewMode == 0)
            DrawOneSide(scene, filter, true);
        break;
    // A viewport that holds one side needs no scissor.
    case kViewportLeft:
    case kViewportTop: DrawOneSide(scene, filter, false); break;
    case kViewportRight:
    case kViewportBottom: DrawOneSide(scene, filter, true); break;
    default: break;
    }
}

void KVProPreviewView::DrawBeforeAfterDecals()
{
    const KVProDialogModel* model = ProModel();
    if (model == nullptr || !MakeCurrent())
        return;
    const std::array<int, 4> viewport = CurrentViewport();
    const int W = viewport[2], H = viewport[3];
    const std::vector<KVProPreviewDecal> decals =
        KVProPreviewDecals(m_viewports.GetCurrentViewport(), m_currentViewMode, W, H, model->GetBeforeDecalsTitle(),
                           model->GetAfterDecalsTitle());
    if (decals.empty())
        return;
    (void)MakeDisclosureImageResident();  // without it the decals go without the icon
    ZarvelGLMatrixScope projection(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel and y runs down from the top, as in the decal layout, so its numbers
    // are used unchanged and agree with the hit test.
    glOrtho(0, W, H, 0, 1, -1);
    ZarvelGLMatrixScope modelview(GL_MODELVIEW);
    glLoadIdentity();
    ZarvelGLAttribScope saved(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const KVProPreviewDecal& decal : decals) {
        const int bottom = decal.y0 + KVProPreviewDecal::kHeight;
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        glRectf(static_cast<float>(decal.x0), static_cast<float>(decal.y0), static_cast<float>(decal.x0 + decal.width),
                static_cast<float>(bottom));
        // The colour must be set before glRasterPos2f, which latches it for the text. The baseline
        // lies 17 rows down in a box of 21.
        glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
        glRasterPos2f(static_cast<float>(decal.x0 + 10), static_cast<float>(decal.y0 + 17));
        DrawText(decal.title.c_str());
        DrawDisclosure(decal.y0, decal.x0, bottom, decal.x0 + decal.width);
        // DrawDisclosure leaves texturing on, and the next decal's box would be drawn with the
        // icon's texture.
        glDisable(GL_TEXTURE_2D);
    }
}

// The tile is filled locally and stored only on success, so m_disclosureImage is either null or
// completely loaded.
int KVProPreviewView::InitDisclosureImage()
{
    const KVProDialogModel* model = ProModel();
    std::unique_ptr<ZarvelImageTile> image(new (std::nothrow) ZarvelImageTile);
    if (!image || model == nullptr)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    if (const int status = model->GetDisclosureImage(*image); status != 0)
        return status;  // logged by the model
    m_disclosureImage = std::move(image);
    return 0;
}

// Needs a current GL context. The image is kept after the upload, so a deleted texture can be made
// again without asking the model.
int KVProPreviewView::MakeDisclosureImageResident()
{
    if (m_disclosureTexture.texName != 0)
        return 0;
    // A missing icon is looked for once, not on every frame.
    if (!m_disclosureImage && !m_disclosureLookedFor) {
        m_disclosureLookedFor = true;
        if (const int status = InitDisclosureImage(); status != 0)
            return status;
    }
    if (!m_disclosureImage)
        return kZarvelMissingFile;
    const ZarvelImageTile& image = *m_disclosureImage;
    const unsigned char* pixels = image.bits(0);
    if (pixels == nullptr)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    // GL reads a two-byte sample as a fraction of 65535. Doubling makes 32768 come out as about
    // 1.0, so full intensity is reached at half the type's range.
    const bool wide = image.m_planeBytes == 2;
    const GLenum format = image.m_planes == 4 ? GL_RGBA : GL_RGB;
    // Older errors are cleared so that the check after the upload reports this upload alone.
    ZarvelGLErrors::ClearGLError();
    const ZarvelGLPixelTransferScaleScope scales(wide ? 2.0f : 1.0f, wide ? 2.0f : 1.0f);
    ZarvelGLPixelStoreScope unpack(ZarvelGLPixelStoreScope::Direction::kUnpack);
    unpack.SetRowLength(image.columns());
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.columns(), image.rows(), 0, format,
                 wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE, pixels);
    ZarvelSetLinearClampToEdge(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // The name is recorded only after a clean upload. After a failure it stays 0 and the next call
    // tries again from the image still held.
    if (const int status = ZARVEL_GL_CHECK(); status != 0) {
        glDeleteTextures(1, &name);
        return status;
    }
    m_disclosureTexture.texName = name;
    // A texture name means something only to the context that made it, or one sharing with it, so
    // that context is remembered for the deletion.
    m_disclosureContext = ZarvelGLContext::Current();
    return 0;
}

// Places the icon from the top right corner: with right at 200 it covers 180 to 196, leaving 4
// pixels at the edge.
void KVProPreviewView::DrawDisclosure(int top, int /*left*/, int /*bottom*/, int right)
{
    if (m_disclosureTexture.texName == 0 || glIsTexture(m_disclosureTexture.texName) == GL_FALSE)
        return;
    // Restores the matrix on return; otherwise the shift would add up from one decal to the next.
    ZarvelGLMatrixScope modelview(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_disclosureTexture.texName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTranslatef(static_cast<float>(right - 20), static_cast<float>(top + 4), 0.0f);
    constexpr float side = kDisclosureSide;
    glBegin(GL_QUADS);
    // The image's first row has t = 0 and goes to the top edge, since y runs down here; the icon
    // is not flipped.
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, side);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(side, side);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(side, 0.0f);
    glEnd();
    glDisable(GL_BLEND);
}

void KVProPreviewView::DeleteDisclosureTexture()
{
    // The name is cleared before the deletion, so a second call, as from Dispose and then the
    // destructor, does nothing.
    const GLuint name = m_disclosureTexture.texName;
    m_disclosureTexture.texName = 0;
    if (name != 0)
        (void)KVRunInContext(m_disclosureContext, [name] { glDeleteTextures(1, &name); });
}

// Takes a point local to the current viewport, y down, and does not look up which viewport it lies
// in. isBefore is left alone when no decal is hit.
bool KVProPreviewView::IsPointInBeforeAfterDecals(VPoint p, bool& isBefore)
{
    const KVProDialogModel* model = ProModel();
    if (model == nullptr)
        return false;
    for (const KVProPreviewDecal& decal :
         KVProPreviewDecals(m_viewports.GetCurrentViewport(), m_currentViewMode, GetViewportWidth(),
                            GetViewportHeight(), model->GetBeforeDecalsTitle(), model->GetAfterDecalsTitle())) {
        if (decal.Contains(p.h, p.v)) {
            isBefore = decal.before;
            return true;
        }
    }
    return false;
}

// Turns a pane point (y down) into one local to its viewport; on -1 the point is unchanged.
// Viewports count y from the bottom, hence the flip for the hit test. In a pane 600 high, v = 400
// in a viewport with y 0 and height 295 becomes 400 + 295 - 600 = 95.
int KVProPreviewView::LocalToViewport(VPoint& p)
{
    const int paneHeight = GetPaneHeight();
    const int id = m_viewports.HitTest(VPoint{paneHeight - p.v, p.h});
    const ZarvelViewportManager::Viewport* viewport = m_viewports.GetViewportParams(id);
    if (id == -1 || viewport == nullptr)
        return -1;
    p.h -= viewport->x;
    p.v += viewport->y + viewport->height - paneHeight;
    return id;
}

bool KVProPreviewView::IsPointInImage(VPoint local)
{
    VPoint p = local;
    if (LocalToViewport(p) == -1 || m_model == nullptr)
        return false;
    const ZarvelScene& image = m_model->m_imageScene;
    const float m = m_hScaleFactor * m_magnification;
    const int32_t width = PixelWidth(image, m);
    const int32_t height = PixelHeight(image, m);
    // The right and bottom edges are outside: with the origin at 10 and a width of 100, 109 is in
    // and 110 is out.
    return m_drawOrigin.h <= p.h && p.h < m_drawOrigin.h + width && m_drawOrigin.v <= p.v &&
           p.v < m_drawOrigin.v + height;
}

// Expects a pane point. viewportLocal and viewport are written even when the result is false;
// sample is set only on true.
bool KVProPreviewView::SampleSceneAt(VPoint local, ZarvelScene& sample, VPoint& viewportLocal, int& viewport)
{
    viewportLocal = local;
    viewport = LocalToViewport(viewportLocal);
    // Gets the pane point, not the converted one, because IsPointInImage converts it itself and
    // would shift it twice.
    if (viewport == -1 || !IsPointInImage(local))
        return false;
    VPoint imagePoint = viewportLocal;
    LocalToImagePoint(&imagePoint);
    // Judged in the image's own pixels: below 100 % a one-pixel scene often
    // covers no whole shown pixel, and the scenes' own overlap test would
    // then refuse most points of the picture.
    const ZarvelScene& image = m_imageScene;
    if (imagePoint.h < image.m_left || imagePoint.v < image.m_top || imagePoint.h >= image.m_left + image.m_width ||
        imagePoint.v >= image.m_top + image.m_height)
        return false;
    sample = ZarvelScene(m_hScaleFactor * m_magnification, m_vScaleFactor * m_magnification,
                         static_cast<float>(imagePoint.h), static_cast<float>(imagePoint.v), 1.0f, 1.0f);
    return true;
}

// Mirrors the split in DrawScene, with local in pane coordinates. In a pane 800 wide, h = 400
// counts as before and 401 as after, so points in the gap get a side too.
bool KVProPreviewView::ShowsAfterSide(int viewport, VPoint local) const
{
    switch (viewport) {
    case kViewportRight:
    case kViewportBottom: return true;
    case kViewportSingle:
        if (m_currentViewMode == 2)
            return local.h > GetPaneWidth() / 2;
        // Pane v runs down, so the larger values are the lower half, which shows the after side.
        if (m_currentViewMode == 4)
            return local.v > GetPaneHeight() / 2;
        return true;
    default: return false;
    }
}

bool KVProPreviewView::ColorAt(VPoint local, uint8_t rgb[3])
{
    // A failed read leaves black rather than stale values.
    rgb[0] = rgb[1] = rgb[2] = 0;
    ZarvelScene sample;
    VPoint viewportLocal;
    int viewport = -1;
    if (!SampleSceneAt(local, sample, viewportLocal, viewport))
        return false;
    return m_renderer.GetColorAt(sample, rgb, ShowsAfterSide(viewport, local));
}

// Averages up to 25 points, two steps each way, in shown pixels rather than image pixels. Points
// without a colour are left out of the divisor: at the picture's top left corner at 100 %, 9
// count. Each point picks its own side, so near a split both can mix. rgb is untouched on false.
bool KVProPreviewView::GetAvgColorAt(VPoint local, uint8_t rgb[3])
{
    if (!IsPointInImage(local))
        return false;
    int sums[3] = {0, 0, 0};
    int good = 0;
    for (int dv = -2; dv <= 2; ++dv) {
        for (int dh = -2; dh <= 2; ++dh) {
            uint8_t sample[3];
            if (!ColorAt(VPoint{local.v + dv, local.h + dh}, sample))
                continue;
            for (int c = 0; c < 3; ++c)
                sums[c] += sample[c];
            ++good;
        }
    }
    if (good == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<uint8_t>(sums[c] / good);
    return true;
}

bool KVProPreviewView::ColorInfoAt(VPoint local, tagBeforeAfterColorInfo& info)
{
    ZarvelScene sample;
    VPoint viewportLocal;
    int viewport = -1;
    if (!SampleSceneAt(local, sample, viewportLocal, viewport))
        return false;
    uint8_t before[3];
    uint8_t after[3];
    // With the preview off the photo shows unprocessed, on both sides.
    const KVProDialogModel* model = ProModel();
    // When this is false both reads below come from the before engine, so the two colours are
    // equal.
    const bool processed = model == nullptr || model->mShowPreview;
    if (!m_renderer.GetColorAt(sample, before, false) || !m_renderer.GetColorAt(sample, after, processed))
        return false;
    // Copied only after both reads succeeded, so info never holds one side alone.
    for (int c = 0; c < 3; ++c) {
        info.before[c] = before[c];
        info.after[c] = after[c];
    }
    return true;
}

// A null out is replaced by a new cache, which stays in out even if the render then fails. A
// complete cache passed in must match the original's size, depth and channels, or the renderer
// refuses it.
int KVProPreviewView::ReadImage(ZarvelPSImageCache*& out, KVProRenderer::UneditedUse unedited)
{
    KVProDialogModel* model = ProModel();
    if (model == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    ZarvelPSImageCache* original = nullptr;
    if (const int status = model->GetOriginalImage(original); status != 0) {
        ZARVEL_LOG_EVENT(status);
        return status;
    }
    // Grey, CMYK and wider samples are refused before anything is made.
    if (!KVProRenderer::IsSupportedLayout(original->m_channels, original->m_extraChannels,
                                          original->m_bytesPerChannel))
        return ZARVEL_LOGGED(kZarvelBadArgument);
    if (out == nullptr) {
        out = new (std::nothrow) ZarvelPSImageCache(-1, false);
        if (out == nullptr)
            return ZARVEL_LOGGED(kZarvelOutOfMemory);
        // Left empty: the renderer makes it once its work images are gone.
    }
    (void)m_renderer.Init(model);  // also when the view was never bound to a window
    // With kLastUse the model may forget the original during this call, so the pointer fetched
    // above must not be used afterwards.
    return m_renderer.RenderFullResolution(*out, unedited);
}
