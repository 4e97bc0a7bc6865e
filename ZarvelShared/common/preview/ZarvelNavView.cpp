/*
 * Draws the whole image in its pane with a red frame around the region of interest. Init,
 * inherited in substance, supplies the origin and magnification, SetROI stores the region, and
 * OnDraw sets up a projection in image pixels so that image and frame share one coordinate system.
 */
#include "ZarvelNavView.h"

#include "ZarvelErrors.h"
#include "ZarvelGL.h"
#include "ZarvelGLDrawScopes.h"

ZarvelNavView::~ZarvelNavView() = default;

int ZarvelNavView::Init(ZarvelGLViewPlatform* view, ZarvelScene& scene)
{
    const int status = ZarvelGLView::Init(view, scene);
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

int ZarvelNavView::RefreshFromModel()
{
    const int status = ZarvelGLView::RefreshFromModel();
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

void ZarvelNavView::SetROI(ZarvelScene& scene)
{
    // Position and size come from the caller, but the magnification is the image's own, so the
    // frame's pixel edges match the image and not the zoom of the view that reported the region.
    m_roi = ZarvelScene(m_imageScene.m_hMag, m_imageScene.m_vMag, scene.m_left, scene.m_top, scene.m_width,
                        scene.m_height);
}

void ZarvelNavView::Reset() { m_roi = ZarvelScene(); }

void ZarvelNavView::OnDraw()
{
    ZarvelGLView::OnDraw();
    if (!MakeCurrent())
        return;
    ZarvelGLAttribScope saved(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_VIEWPORT_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const int width = GetPaneWidth(), height = GetPaneHeight();
    glViewport(0, 0, width, height);
    {
        ZarvelGLMatrixScope projection(GL_PROJECTION);
        glLoadIdentity();
        // Puts the origin at the top left with v growing downwards, as in the view's coordinates.
        glOrtho(0, width, height, 0, 1, -1);
        glScalef(m_magnification, m_magnification, 1.0f);
        // The translation is applied before the scale, so it is divided by the magnification to
        // end up as the origin in pixels: at 0.25 with origin 10, image position 400 lands at 0.25
        // x (400 + 40) = 110.
        glTranslatef(static_cast<float>(m_drawOrigin.h) / m_magnification,
                     static_cast<float>(m_drawOrigin.v) / m_magnification, 0.0f);
        DrawSceneKeepingState(m_imageScene);
        if (m_roi.hasPixels()) {
            const float left = static_cast<float>(m_roi.pixelLeft());
            const float top = static_cast<float>(m_roi.pixelTop());
            const float right = static_cast<float>(m_roi.pixelRight());
            const float bottom = static_cast<float>(m_roi.pixelBottom());
            glColor3f(1.0f, 0.0f, 0.0f);
            glLineWidth(2.0f);
            // An enabled texture would tint the red lines.
            glDisable(GL_TEXTURE_2D);
            glBegin(GL_LINE_LOOP);
            glVertex2f(left, top);
            glVertex2f(right, top);
            glVertex2f(right, bottom);
            glVertex2f(left, bottom);
            glEnd();
        }
    }
    glFlush();
}
