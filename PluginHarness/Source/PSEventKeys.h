#pragma once

#include "ZarvelPluginInterface.h"

// Keys of the host's own events: the crop rectangle's edges and the image
// size's dimensions and resolution.
namespace PSEventKeys {
constexpr DescriptorKeyID keyTop = ZarvelFourCC("Top ");
constexpr DescriptorKeyID keyLeft = ZarvelFourCC("Left");
constexpr DescriptorKeyID keyBottom = ZarvelFourCC("Btom");
constexpr DescriptorKeyID keyRight = ZarvelFourCC("Rght");
constexpr DescriptorKeyID keyResolution = ZarvelFourCC("Rslt");
constexpr DescriptorKeyID keyWidth = ZarvelFourCC("Wdth");
constexpr DescriptorKeyID keyHeight = ZarvelFourCC("Hght");
}  // namespace PSEventKeys
