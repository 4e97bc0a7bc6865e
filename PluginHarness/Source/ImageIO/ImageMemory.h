#pragma once

#include <cstdint>

#include "ImageLayout.h"
#include "ImageStatus.h"

// The one memory check every opening of an image goes through, before any
// buffer of the image's declared size is taken: a file of a few bytes may
// declare a picture of many gigabytes.
namespace ImageMemory {

// What an image may take now: the memory the system can give, less the
// headroom kept for everything else.
uint64_t Available();

// Ok when an image of this layout, needing this many bytes in all (its
// buffers and the reader's), fits in limit (0: Available()); else the
// refusal, naming the image's size and both amounts.
ImageStatus Fits(const ImageLayout& layout, uint64_t neededBytes, uint64_t limit = 0);

} // namespace ImageMemory
