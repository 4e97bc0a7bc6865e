#pragma once

#include "ZarvelPluginInterface.h"

class DocumentColourWorld;

// The colour services of the emulated host and the colour-space suite the
// filter acquires. Conversions offered on 8-bit components: RGB <-> grey
// and RGB <-> CMYK (CMYK from 0, full ink, to 255, no ink, through the
// host's tables); the choose selector and every other pair answer -30900
// (there is no colour picker and no HSB, HSL or Lab conversion). The
// suite's own Convert8 and Convert16 offer RGB <-> grey only.
class PSColorServices {
public:
    static OSErr ColorServices(ColorServicesInfo* info);
    [[nodiscard]] static OSErr ConvertColorSpace(ColorServicesInfo& info);

    static const PSColorSpaceSuite1& Suite();

    // The suite's monitor conversion gets no context from the plug-in: it
    // uses the colour world of the document the host has open, which the
    // host sets here (none: colours pass unchanged).
    static void UseDocumentColourWorld(const DocumentColourWorld* world);
    static const DocumentColourWorld* DocumentColourWorldInUse();

    // Host-range 16-bit samples (0..32768) to 8 bits and back.
    static uint8_t Sample16To8(uint16_t v);
    static uint16_t Sample8To16(uint8_t v);
};
