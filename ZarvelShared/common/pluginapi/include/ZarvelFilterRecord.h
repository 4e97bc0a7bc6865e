#pragma once

// The filter record: what the host hands a filter entry at every selector,
// and the procedure records it points to. Geometry is 32-bit throughout
// (VRect and VPoint: top, left, bottom, right and v, h). Fields the host
// does not set are 0.

#include "ZarvelPluginTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SPBasicSuite;

typedef Boolean (*TestAbortProc)(void);
typedef void (*ProgressProc)(int32_t done, int32_t total);
typedef OSErr (*AdvanceStateProc)(void);

// The filter entry of a filter plug-in: selector, filter record, the
// plug-in's data word (kept by the host between calls) and the result.
typedef void (*FilterPluginMainProc)(int16_t selector, struct FilterRecord* record, intptr_t* data,
                                     int16_t* result);

// Buffer procedures: blocks of image memory within the host's space.
typedef OSErr (*AllocateBufferProc)(int32_t size, BufferID* bufferID);
typedef void* (*LockBufferProc)(BufferID bufferID, Boolean moveHigh);
typedef void (*UnlockBufferProc)(BufferID bufferID);
typedef void (*FreeBufferProc)(BufferID bufferID);
typedef int32_t (*BufferSpaceProc)(void);

typedef struct BufferProcs {
    int32_t bufferProcsVersion;  // 2
    int32_t numBufferProcs;      // 5
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
} BufferProcs;

// Handle procedures: relocatable blocks. new answers none when the size is
// refused; dispose and get size take null.
typedef Handle (*NewPIHandleProc)(int32_t size);
typedef void (*DisposePIHandleProc)(Handle h);
typedef int32_t (*GetPIHandleSizeProc)(Handle h);
typedef OSErr (*SetPIHandleSizeProc)(Handle h, int32_t newSize);
typedef void* (*LockPIHandleProc)(Handle h, Boolean moveHigh);
typedef void (*UnlockPIHandleProc)(Handle h);
typedef void (*RecoverSpaceProc)(int32_t size);

typedef struct HandleProcs {
    int32_t handleProcsVersion;  // 1
    int32_t numHandleProcs;      // 7
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
} HandleProcs;

// Property procedures. A simple value is pointer-sized; a complex value is
// a new handle the caller disposes.
typedef OSErr (*GetPropertyProc)(OSType signature, OSType key, int32_t index, intptr_t* simpleProperty,
                                 Handle* complexProperty);
typedef OSErr (*SetPropertyProc)(OSType signature, OSType key, int32_t index, intptr_t simpleProperty,
                                 Handle complexProperty);

typedef struct PropertyProcs {
    int32_t propertyProcsVersion;  // 1
    int32_t numPropertyProcs;      // 2
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
} PropertyProcs;

// Pixel memory as the channel ports read and write it: bits between rows,
// between columns, to the first sample, and bits a sample (8 or 16).
typedef struct PixelMemoryDesc {
    void* data;
    int32_t rowBits;
    int32_t colBits;
    int32_t bitOffset;
    int32_t depth;
} PixelMemoryDesc;

typedef struct PSScaling {
    VRect sourceRect;
    VRect destinationRect;
} PSScaling;

typedef OSErr (*ReadPixelsProc)(PIChannelPort port, const PSScaling* scaling, const VRect* writeRect,
                                const PixelMemoryDesc* destination, VRect* wroteRect);
typedef OSErr (*WriteBasePixelsProc)(PIChannelPort port, const VRect* writeRect, const PixelMemoryDesc* source);
typedef OSErr (*ReadPortForWritePortProc)(PIChannelPort* readPort, PIChannelPort writePort);

typedef struct ChannelPortProcs {
    int32_t channelPortProcsVersion;  // 1
    int32_t numChannelPortProcs;      // 3
    ReadPixelsProc readPixelsProc;
    WriteBasePixelsProc writeBasePixelsProc;
    ReadPortForWritePortProc readPortForWritePortProc;
} ChannelPortProcs;

// One channel of the document as the read-document description lists it.
typedef struct ReadChannelDesc {
    int32_t minVersion;
    int32_t maxVersion;
    struct ReadChannelDesc* next;
    PIChannelPort port;
    VRect bounds;
    int32_t depth;
    VPoint tileSize;
    VPoint tileOrigin;
    Boolean target;
    Boolean shown;
    int32_t channelType;
    const char* name;  // UTF-8, owned by the host, or none
    PIChannelPort writePort;
} ReadChannelDesc;

typedef struct ReadImageDocumentDesc {
    int32_t minVersion;
    int32_t maxVersion;
    int32_t imageMode;
    int32_t depth;
    VRect bounds;
    Fixed hResolution;
    Fixed vResolution;
    ReadChannelDesc* targetCompositeChannels;
    ReadChannelDesc* targetTransparency;
    ReadChannelDesc* targetLayerMask;
    ReadChannelDesc* mergedCompositeChannels;
    ReadChannelDesc* mergedTransparency;
    ReadChannelDesc* selection;
} ReadImageDocumentDesc;

// The document's sizes and rectangles in 32 bits. The filter record's own
// geometry is 32-bit already; this record repeats it for plug-ins that ask.
typedef struct BigDocumentStruct {
    VPoint imageSize32;
    VPoint wholeSize32;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
    VRect maskRect32;
    VPoint floatCoord32;
} BigDocumentStruct;

// Colour services request. Spaces: 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 grey,
// 5 HSL, -1 chosen by the host.
enum {
    kColorServicesChooseColor = 0,
    kColorServicesConvertColor = 1,
};

enum {
    kColorSpaceChosen = -1,
    kColorSpaceRGB = 0,
    kColorSpaceHSB = 1,
    kColorSpaceCMYK = 2,
    kColorSpaceLab = 3,
    kColorSpaceGray = 4,
    kColorSpaceHSL = 5,
};

typedef struct ColorServicesInfo {
    int32_t infoSize;
    int16_t selector;
    int16_t sourceSpace;
    int16_t resultSpace;
    Boolean resultGamutInfoValid;
    Boolean resultInGamut;
    int16_t colorComponents[4];
    void* selectorParameter;
} ColorServicesInfo;

typedef OSErr (*ColorServicesProc)(ColorServicesInfo* info);

// What a plug-in asks the host to draw into its own window.
typedef struct PSPixelMask {
    struct PSPixelMask* next;
    void* maskData;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t maskDescription;
} PSPixelMask;

typedef struct PSPixelOverlay {
    struct PSPixelOverlay* next;
    void* data;
    int32_t rowBytes;
    int32_t colBytes;
    uint8_t red, green, blue, opacity;
} PSPixelOverlay;

typedef struct PSPixelMap {
    int32_t version;
    VRect bounds;
    int32_t imageMode;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    void* baseAddr;
    PSPixelMask* masks;
    PSPixelOverlay* pixelOverlays;
} PSPixelMap;

// The platform context of DisplayPixels: the drawing context, then the
// port rectangle.
typedef struct PSPlatformContext {
    void* graphicsContext;
    VRect portRect;
} PSPlatformContext;

typedef OSErr (*DisplayPixelsProc)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow,
                                   int32_t dstCol, void* platformContext);

// The scripting parameters of a filter call. The host owns the record; the
// descriptor handle in it belongs to the filter record: a filter that
// records new settings disposes the old handle through the handle
// procedures and leaves its own, which the host then owns.
typedef struct PIDescriptorParameters {
    DescriptorEventID descriptorID;
    int32_t playInfo;    // PlayOption
    int32_t recordInfo;  // RecordOption
    PIDescriptorHandle descriptor;
} PIDescriptorParameters;

typedef struct FilterRecord {
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;  // the plug-in's own; the host disposes it with the record

    VPoint imageSize;
    int32_t planes;
    VRect filterRect;
    RGBColor background;
    RGBColor foreground;
    int32_t maxSpace;
    int32_t bufferSpace;

    VRect inRect;
    int32_t inLoPlane;
    int32_t inHiPlane;
    VRect outRect;
    int32_t outLoPlane;
    int32_t outHiPlane;

    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;

    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    VRect maskRect;
    void* maskData;
    int32_t maskRowBytes;

    FilterColor backColor;
    FilterColor foreColor;
    OSType hostSig;
    int32_t imageMode;  // ImageMode
    Fixed imageHRes;
    Fixed imageVRes;
    VPoint floatCoord;
    VPoint wholeSize;
    void* platformData;

    BufferProcs* bufferProcs;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;

    int32_t filterCase;  // FilterCase
    int32_t dummyPlaneValue;
    AdvanceStateProc advanceState;

    Boolean supportsPadding;
    int32_t inputPadding;
    int32_t outputPadding;
    int32_t maskPadding;
    int32_t samplingSupport;
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;

    int32_t inLayerPlanes;
    int32_t inTransparencyMask;
    int32_t inLayerMasks;
    int32_t inInvertedLayerMasks;
    int32_t inNonLayerPlanes;
    int32_t outLayerPlanes;
    int32_t outTransparencyMask;
    int32_t outLayerMasks;
    int32_t outInvertedLayerMasks;
    int32_t outNonLayerPlanes;

    int32_t inColumnBytes;
    int32_t inPlaneBytes;
    int32_t outColumnBytes;
    int32_t outPlaneBytes;

    PropertyProcs* propertyProcs;
    int32_t inTileHeight;
    int32_t inTileWidth;
    int32_t outTileHeight;
    int32_t outTileWidth;

    PIDescriptorParameters* descriptorParameters;
    ChannelPortProcs* channelPortProcs;
    ReadImageDocumentDesc* documentInfo;
    struct SPBasicSuite* sSPBasic;
    SPPluginRef plugInRef;
    int32_t depth;  // bits a channel
    Handle iCCprofileData;
    int32_t iCCprofileSize;
    BigDocumentStruct* bigDocumentData;
} FilterRecord;

typedef FilterRecord* FilterRecordPtr;

#ifdef __cplusplus
}  // extern "C"
#endif
