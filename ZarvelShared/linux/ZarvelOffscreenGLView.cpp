/*
 * Makes the EGL host first and moves it into the private constructor, so that Create returns
 * either a view owning a host or null.
 */
#include "ZarvelOffscreenGLView.h"

std::unique_ptr<ZarvelOffscreenGLView> ZarvelOffscreenGLView::Create(int width, int height,
                                                                     ZarvelEGLHost::ColourDepth depth)
{
    std::unique_ptr<ZarvelEGLHost> host = ZarvelEGLHost::Create(width, height, depth);
    if (!host)
        return nullptr;
    return std::unique_ptr<ZarvelOffscreenGLView>(new ZarvelOffscreenGLView(std::move(host)));
}
