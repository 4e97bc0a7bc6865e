#pragma once

// Scalar types, result codes and four-character codes of the plug-in
// interface between the host (kalvane) and the filter and automation
// plug-ins. Every record built on these is plain C layout so that plug-ins
// compiled separately can call through it; the codes are constexpr for C++.

#include <stddef.h>
#include <stdint.h>

#include "ZarvelEventCodes.h"
#include "ZarvelGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t OSErr;      // 16-bit result of the filter record's procedures
typedef int32_t SPErr;      // 32-bit result of the suites
typedef int32_t Fixed;      // 16.16 fixed point
typedef uint8_t Boolean;    // one byte, 0 false, anything else true
typedef uint32_t OSType;    // a four-character code

typedef uint32_t DescriptorEventID;
typedef uint32_t DescriptorClassID;
typedef uint32_t DescriptorKeyID;
typedef uint32_t DescriptorTypeID;
typedef uint32_t DescriptorUnitID;
typedef uint32_t DescriptorEnumID;
typedef uint32_t DescriptorEnumTypeID;
typedef uint32_t DescriptorFormID;

// A relocatable block of the host, made and released through the handle
// procedures or the handle suite. Its bytes are reached only by locking it.
typedef struct HandleBlock* Handle;

// A handle whose bytes are a serialised action descriptor (the form the
// filter record's descriptor parameters carry). Turned into a descriptor
// with HandleToDescriptor and back with AsHandle; both make copies.
typedef Handle PIDescriptorHandle;

typedef struct ActionDescriptorRecord* PIActionDescriptor;
typedef struct ActionReferenceRecord* PIActionReference;
typedef struct ActionListRecord* PIActionList;  // lists are not offered; never made
typedef struct ASZStringRecord* ASZString;
typedef struct BufferRecord* BufferID;
typedef struct ChannelPortRecord* PIChannelPort;

// The plug-in reference the host hands a plug-in: the address of its
// entry. The access reference is the address of its loaded bundle.
typedef struct SPPluginRecord* SPPluginRef;
typedef struct SPAccessRecord* SPAccessRef;

typedef struct RGBColor {
    uint16_t red, green, blue;
} RGBColor;

// A colour as four 8-bit components of a colour-services space.
typedef uint8_t FilterColor[4];

#ifdef __cplusplus
}  // extern "C"
#endif

#ifdef __cplusplus

// Result codes.
constexpr SPErr kSPNoError = 0;
constexpr SPErr kSPUnimplementedError = ZarvelFourCC("!IMP");
constexpr SPErr kSPSuiteNotFoundError = ZarvelFourCC("P!Fd");
constexpr SPErr kSPOutOfMemoryError = ZarvelFourCC("MEM ");
constexpr SPErr kSPBadParameterError = ZarvelFourCC("PARM");
constexpr SPErr kSPUnknownMessageError = ZarvelFourCC("!MSG");
// The action suites and the property procedures answer 1 for a procedure
// they do not implement, a missing item or a refused request.
constexpr SPErr kActionFailed = 1;
// "PARM" cut to 16 bits, as the procedures with 16-bit results answer it.
constexpr SPErr kBadParameter16 = kSPBadParameterError & 0xFFFF;
constexpr OSErr kParamErr = -50;
constexpr OSErr kMemFullErr = -108;
constexpr OSErr kUserCanceledErr = -128;
constexpr OSErr kFilterBadParameters = -30900;
// Any failing filter selector is reported to the caller as this.
constexpr OSErr kFilterCallFailed = 0x7F00;

static_assert(kSPUnimplementedError == 0x21494D50);
static_assert(kBadParameter16 == 21069);

// Plug-in kinds of the property lists, and the host's signature.
constexpr OSType kPluginKindFilter = ZarvelFourCC("8BFM");
constexpr OSType kPluginKindAutomation = ZarvelFourCC("8LIZ");
constexpr OSType kHostSignature = ZarvelFourCC("zaRv");
constexpr OSType kPropertySignature = ZarvelFourCC("8BIM");
constexpr OSType kPropertyVersion = ZarvelFourCC("vers");

// The host version. The host's "vers" property carries major in bits 16
// and up, minor in bits 8-15 and fix in bits 0-7. The plug-ins pack it as
// ((major x 16) + minor) x 16 + fix, major in bits 8-15 (12.0.1 -> 0xC01);
// minor and fix are clamped to 15 so that a newer host never packs below an
// older one. Features gated on the host version are on from 0xC00.
constexpr uint32_t ZarvelHostVersionProperty(uint32_t major, uint32_t minor, uint32_t fix)
{
    return (major << 16) | ((minor & 0xFF) << 8) | (fix & 0xFF);
}

constexpr uint32_t ZarvelPackHostVersion(uint32_t major, uint32_t minor, uint32_t fix)
{
    const uint32_t m = major > 0xFF ? 0xFF : major;
    return (m << 8) | ((minor > 15 ? 15 : minor) << 4) | (fix > 15 ? 15 : fix);
}

constexpr uint32_t ZarvelPackHostVersionProperty(uint32_t property)
{
    return ZarvelPackHostVersion(property >> 16, (property >> 8) & 0xFF, property & 0xFF);
}

constexpr uint32_t kHostVersionGate = 0xC00;
// What kalvane reports: 12.0.1, at which every version-gated feature of the
// plug-ins is on.
constexpr uint32_t kKalvaneHostVersionProperty = ZarvelHostVersionProperty(12, 0, 1);

static_assert(ZarvelPackHostVersionProperty(kKalvaneHostVersionProperty) == 0xC01);
static_assert(ZarvelPackHostVersionProperty(kKalvaneHostVersionProperty) >= kHostVersionGate);

// Filter selectors, the first argument of a filter entry.
enum FilterSelector : int16_t {
    kFilterSelectorAbout = 0,
    kFilterSelectorParameters = 1,
    kFilterSelectorPrepare = 2,
    kFilterSelectorStart = 3,
    kFilterSelectorContinue = 4,
    kFilterSelectorFinish = 5,
};

// Play options of the descriptor parameters and the automation message.
enum PlayOption : int32_t {
    kPlayOptionDontDisplay = 0,
    kPlayOptionDisplay = 1,
    kPlayOptionSilent = 2,
};

// Record options a filter leaves in its descriptor parameters.
enum RecordOption : int32_t {
    kRecordOptionNone = 0,
    kRecordOptionBatchHandOver = 1,  // the descriptor carries a settings address
    kRecordOptionSettings = 2,       // the descriptor carries recorded settings
};

// Host image modes.
enum ImageMode : int32_t {
    kImageModeBitmap = 0,
    kImageModeGrayScale = 1,
    kImageModeIndexed = 2,
    kImageModeRGB = 3,
    kImageModeCMYK = 4,
    kImageModeHSL = 5,
    kImageModeHSB = 6,
    kImageModeMultichannel = 7,
    kImageModeDuotone = 8,
    kImageModeLab = 9,
    kImageModeGray16 = 10,
    kImageModeRGB48 = 11,
    kImageModeLab48 = 12,
    kImageModeCMYK64 = 13,
    kImageModeDeepMultichannel = 14,
    kImageModeDuotone16 = 15,
    kImageModeRGB96 = 16,
    kImageModeGray32 = 17,
};

// Filter cases: what the image is and whether it has a selection.
enum FilterCase : int32_t {
    kFilterCaseUnsupported = -1,
    kFilterCaseFlatImageNoSelection = 1,
    kFilterCaseFlatImageWithSelection = 2,
    kFilterCaseFloatingSelection = 3,
    kFilterCaseEditableTransparencyNoSelection = 4,
    kFilterCaseEditableTransparencyWithSelection = 5,
    kFilterCaseProtectedTransparencyNoSelection = 6,
    kFilterCaseProtectedTransparencyWithSelection = 7,
};

// Padding rules of the in-, out- and mask buffers for areas outside the
// document: a value of 0 or more fills with that byte.
constexpr int32_t kPaddingRefuse = -1;  // refused with kFilterBadParameters
constexpr int32_t kPaddingNone = -2;    // left as it is
constexpr int32_t kPaddingError = -3;   // refused with -3

#endif  // __cplusplus
