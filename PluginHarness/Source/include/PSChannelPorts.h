#pragma once

#include "PSImageRec.h"
#include "ZarvelPluginInterface.h"

// A channel port: one plane of a document image.
struct ChannelPortRecord {
    PSImageRec* image = nullptr;
    int32_t plane = 0;
};

// The channel-port procedures of the emulated host: a port is one plane of
// the document's source (read ports) or output (write ports). Samples move
// at the image's own width (1 or 2 bytes); descriptions must ask for it.
class PSChannelPorts {
public:
    static const ChannelPortProcs& Procs();

    // -50 for a bad port, description or scaling; 0 otherwise. Scaled
    // reads never read outside the source and refuse empty rectangles.
    static OSErr ReadPixels(PIChannelPort port, const PSScaling* scaling, const VRect* writeRect,
                            const PixelMemoryDesc* destination, VRect* wroteRect);
    static OSErr WriteBasePixels(PIChannelPort port, const VRect* writeRect, const PixelMemoryDesc* source);
    static OSErr ReadPortForWritePort(PIChannelPort* readPort, PIChannelPort writePort);
};
