#pragma once

#include <cstdint>

// The colour model of skin similarity, shared by the per-pixel passes and
// the engine: HSB triples (hue 0..360, saturation and brightness 0..100)
// and how unlike two of them are.
//
// Each function has a one-pixel form and a block form. The block forms
// run the same arithmetic without branches over planes of a block of
// pixels, so that their loops vectorise; they give the same results to
// the bit.
namespace KVColourModel {
// 8-bit samples are 0..255, 16-bit ones the host's 0..32768.
void RGBtoHSB(const uint8_t* pixel, int* hsb);
void RGBtoHSB(const uint16_t* pixel, int* hsb);
// 0 for the same colour, 1 and above for unlike ones.
float GetColorDifference(const int* hsbA, const int* hsbB);

constexpr int kBlockPixels = 64;
// Three planes of a block of pixels: red, green and blue levels or hue,
// saturation and brightness.
struct Block {
    int32_t plane[3][kBlockPixels];
};
// HSB of a block of levels whose full scale is top (255 or 32768).
void RGBtoHSB(const Block& rgb, int top, Block& hsb);
// 1 - GetColorDifference(reference, hsb) of each pixel of the block.
void Likeness(const int* reference, const Block& hsb, float* likeness);
}  // namespace KVColourModel
