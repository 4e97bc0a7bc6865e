#pragma once

// What the host hands a selection plug-in. Only the code that writes a
// selection includes this.

#include "ZarvelFilterRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

// A channel a plug-in writes: the new selection of a selection plug-in.
// Its port takes 8-bit samples through the channel-port write call, best
// in tiles of tileSize (v rows, h columns).
typedef struct WriteChannelDesc {
    int32_t minVersion;
    int32_t maxVersion;
    struct WriteChannelDesc* next;
    PIChannelPort port;
    VRect bounds;
    int32_t depth;
    VPoint tileSize;
    VPoint tileOrigin;
    int32_t channelType;
    const char* name; // UTF-8, owned by the host, or none
} WriteChannelDesc;

// What the host hands a selection plug-in: the document, the channel that
// becomes the new selection and the procedures that write it. The host
// owns the record and everything it points to.
typedef struct PISelectionParams {
    ReadImageDocumentDesc* documentInfo;
    WriteChannelDesc* newSelection;
    ChannelPortProcs* channelPortProcs;
    struct SPBasicSuite* sSPBasic;
} PISelectionParams;

#ifdef __cplusplus
} // extern "C"
#endif
