/*
 * Builds one Little CMS transform at construction and applies it to runs of four-byte colours.
 * ToMonitor copies the run first, so the output is complete whether or not a transform exists.
 */
#include "DocumentColourWorld.h"

#include <cstring>

DocumentColourWorld::DocumentColourWorld(const std::vector<uint8_t>& iccProfile)
{
    if (iccProfile.empty())
        return;
    const LcmsProfile from(cmsOpenProfileFromMem(iccProfile.data(), static_cast<cmsUInt32Number>(iccProfile.size())));
    const LcmsProfile to(cmsCreate_sRGBProfile());
    if (!from || !to || cmsGetColorSpace(from.get()) != cmsSigRgbData)
        return;
    // Both profiles may close on return; the finished transform no longer needs them.
    m_transform.reset(cmsCreateTransform(from.get(), TYPE_ARGB_8, to.get(), TYPE_ARGB_8, INTENT_PERCEPTUAL, 0));
}

void DocumentColourWorld::ToMonitor(const Color8* colors, Color8* monitorColors, int16_t count) const
{
    if (count <= 0)
        return;
    // The transform leaves the first byte (alpha) where it finds it.
    std::memmove(monitorColors, colors, sizeof(Color8) * static_cast<size_t>(count));
    if (m_transform)
        cmsDoTransform(m_transform.get(), colors, monitorColors, static_cast<cmsUInt32Number>(count));
}
