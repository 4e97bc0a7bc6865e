#include "ZarvelDrawContext.h"

#include "ZarvelGL.h"
#include "ZarvelGLDrawUtils.h"

void ZarvelDrawContext::glFillCircle(float r, float x, float y)
{
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(x, y);
    // The fan closes on the first point again, or the last slice is missing.
    for (int i = 0; i <= ZarvelGLDrawUtils::kCirclePoints; ++i) {
        const Vec2 p = ZarvelGLDrawUtils::CirclePoint(r, x, y, i % ZarvelGLDrawUtils::kCirclePoints);
        glVertex2f(p.x, p.y);
    }
    glEnd();
}

void ZarvelDrawContext::glFrameCircle(float r, float x, float y) { ZarvelGLDrawUtils::glFrameCircle(r, x, y); }

void ZarvelDrawContext::glLine(float x0, float y0, float x1, float y1) { ZarvelGLDrawUtils::glLine(x0, y0, x1, y1); }
