#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ImageLayout.h"

// What an image file carries beside its pixels, kept so that a save writes
// it back: the ICC profile byte for byte, the camera data (EXIF) in the one
// form every kind of file takes, the resolution, and what each format needs
// to write the file as it was.
struct ImageProperties {
    ImageFormat format = ImageFormat::kUnknown;

    int32_t resolutionUnit = 1;  // 1 per inch, 2 per centimetre, other: none
    double hResolution = 72.0;
    double vResolution = 72.0;

    std::vector<uint8_t> iccProfile;
    // The EXIF block as a TIFF structure (byte order mark first), as JPEG's
    // APP1 and PNG's eXIf carry it, whatever the kind of file (a TIFF's own
    // tags included; see ExifMetadata); empty when none.
    std::vector<uint8_t> exif;

    // One marker segment of a JPEG kept as it was: APPn and COM markers,
    // the ICC and EXIF segments included, in file order.
    struct JpegMarker {
        uint8_t code = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<JpegMarker> jpegMarkers;
    int32_t jpegQuality = 92;
    int32_t jpegLumaSampling = 0x22;  // horizontal << 4 | vertical factor of the first component

    // A TIFF tag of the first directory that is kept as its raw bytes.
    struct TiffTag {
        uint32_t tag = 0;
        uint16_t type = 0;  // TIFF data type
        uint32_t count = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<TiffTag> tiffTags;
    uint16_t tiffCompression = 5;  // LZW
    uint16_t tiffPredictor = 1;
    uint16_t tiffExtraSample = 2;  // unassociated alpha

    // PNG chunks kept as they were (type and data), besides iCCP, eXIf and
    // pHYs, which are rewritten from the fields above.
    struct PngChunk {
        std::string type;
        std::vector<uint8_t> data;
    };
    std::vector<PngChunk> pngChunks;

    // Photoshop documents: the colour-mode data and image-resources
    // sections as they were, whether the file is the large-document
    // kind, and whether it had layers (the save writes the flattened
    // image only).
    std::vector<uint8_t> psdColorModeData;
    std::vector<uint8_t> psdResources;
    bool psdLarge = false;
    bool psdHadLayers = false;
    bool psdPackBits = true;
};
