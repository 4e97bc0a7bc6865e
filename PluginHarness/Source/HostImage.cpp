/*
 * Maps image mode numbers to planes and sample bytes; unlisted modes give 0 planes and 1 byte.
 */
#include "HostImage.h"

int32_t HostImage::PlanesOfMode(int32_t mode)
{
    switch (mode) {
    case 1:
    case 10: return 1;
    case 3:
    case 11: return 3;
    case 4:
    case 13: return 4;
    default: return 0;
    }
}

int32_t HostImage::SampleBytesOfMode(int32_t mode)
{
    return mode == 10 || mode == 11 || mode == 13 ? 2 : 1;
}
