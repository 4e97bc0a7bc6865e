#pragma once

#include <cstdint>
#include <vector>

#include "LcmsHandles.h"
#include "ZarvelPluginInterface.h"

// The open document's colours as the monitor shows them: a transform from
// the document's RGB profile onto sRGB, the display of a headless host.
// Without a profile, or with one that is not RGB, colours pass unchanged.
class DocumentColourWorld {
public:
    explicit DocumentColourWorld(const std::vector<uint8_t>& iccProfile);

    bool PassesUnchanged() const { return !m_transform; }
    void ToMonitor(const Color8* colors, Color8* monitorColors, int16_t count) const;

private:
    LcmsTransform m_transform;
};
