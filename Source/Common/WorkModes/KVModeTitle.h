#pragma once

#include <cstdint>
#include <string>

class Kalvane_ModeDialog;

// The title of a work-mode window and the document text of its menu, from
// the document's name, the image-mode mask and the preview's
// magnification: "photo RGB/8 (50%)" and "Kalvane - photo (33.33%)" (two
// decimals only when the zoom has a fraction worth showing; depth 0 for
// the modes without a name).
void KVShowModeTitle(Kalvane_ModeDialog& window, const std::string& document, uint32_t modeMask,
                     float magnification);
