#pragma once

#include <cstdint>

// The colour model of skin similarity, shared by the per-pixel passes and
// the engine: HSB triples (hue 0..360, saturation and brightness 0..100)
// and how unlike two of them are.
namespace KVColourModel {
// 8-bit samples are 0..255, 16-bit ones the host's 0..32768.
void RGBtoHSB(const uint8_t* pixel, int* hsb);
void RGBtoHSB(const uint16_t* pixel, int* hsb);
// 0 for the same colour, 1 and above for unlike ones.
float GetColorDifference(const int* hsbA, const int* hsbB);
}  // namespace KVColourModel
