// The preview's answers that the controller asks for: colours under the
// pointer, the before/after labels, the viewport of a point, and the
// full-resolution render of the current settings.
#include "KVProDialogController.h"
#include "ZarvelErrors.h"
#include "ZarvelViewportManager.h"

bool KVProDialogController::SampleColorInfo(VPoint, uint8_t[3], uint8_t[3]) { return false; }

bool KVProDialogController::SampleColor(VPoint, uint8_t[3]) { return false; }

bool KVProDialogController::SampleAverageColor(VPoint, uint8_t[3]) { return false; }

bool KVProDialogController::HitDecal(VPoint, bool&) { return false; }

int KVProDialogController::LocalToViewport(VPoint& point)
{
    // Hit-tested in GL orientation (y up), then made viewport-local, y down.
    const int paneHeight = m_previewView.GetPaneHeight();
    const int id = m_previewView.Viewports().HitTest(VPoint{paneHeight - point.v, point.h});
    const ZarvelViewportManager::Viewport* viewport = m_previewView.Viewports().GetViewportParams(id);
    if (id == -1 || viewport == nullptr)
        return -1;
    point.h -= viewport->x;
    point.v += viewport->y + viewport->height - paneHeight;
    return id;
}

int KVProDialogController::RenderFullResolution(ZarvelPSImageCache*&) { return ZARVEL_LOGGED(kZarvelMissingObject); }
