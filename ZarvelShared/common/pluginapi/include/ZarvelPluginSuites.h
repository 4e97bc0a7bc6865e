#pragma once

// The host's suites: records of procedures that a plug-in acquires from
// the basic suite by name and version and releases under the same name and
// version. The host hands every caller the same record; releasing never
// invalidates it. A name the host does not offer answers "P!Fd".

#include "ZarvelFilterRecord.h"
#include "ZarvelPluginTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- Basic suite ---------------------------------------------------------

typedef SPErr (*SPAcquireSuiteProc)(const char* name, int32_t version, const void** suite);
typedef SPErr (*SPReleaseSuiteProc)(const char* name, int32_t version);
typedef Boolean (*SPIsEqualProc)(const char* token1, const char* token2);
typedef SPErr (*SPAllocateBlockProc)(size_t size, void** block);
typedef SPErr (*SPFreeBlockProc)(void* block);
typedef SPErr (*SPReallocateBlockProc)(void* block, size_t newSize, void** newBlock);
typedef SPErr (*SPUndefinedProc)(void);

typedef struct SPBasicSuite {
    SPAcquireSuiteProc AcquireSuite;
    SPReleaseSuiteProc ReleaseSuite;
    SPIsEqualProc IsEqual;
    SPAllocateBlockProc AllocateBlock;
    SPFreeBlockProc FreeBlock;
    SPReallocateBlockProc ReallocateBlock;
    SPUndefinedProc Undefined;
} SPBasicSuite;

// --- Plug-ins and access suites ------------------------------------------

// Where a plug-in bundle lies (the host's own form, 80 bytes).
typedef struct SPPlatformFileSpecification {
    uint8_t bytes[80];
} SPPlatformFileSpecification;

typedef struct SPPlatformAccessInfo {
    uint8_t bytes[20];
} SPPlatformAccessInfo;

typedef struct SPPluginsSuite {
    SPErr (*GetPluginFileSpecification)(SPPluginRef plugin, SPPlatformFileSpecification* file);
} SPPluginsSuite;

typedef struct SPAccessSuite {
    SPErr (*GetPluginAccess)(SPPluginRef plugin, SPAccessRef* access);
    SPErr (*GetAccessInfo)(SPAccessRef access, SPPlatformAccessInfo* info);
} SPAccessSuite;

// --- Automation message --------------------------------------------------

typedef struct SPMessageData {
    int32_t SPCheck;  // "SPCk"
    SPPluginRef self;
    void* globals;
    SPBasicSuite* basic;
} SPMessageData;

// The action parameters of one automation call. The descriptor belongs to
// the host.
typedef struct PIActionParameters {
    int32_t playInfo;    // PlayOption
    int32_t recordInfo;  // RecordOption
    PIActionDescriptor descriptor;
} PIActionParameters;

typedef struct PSActionsPlugInMessage {
    SPMessageData d;
    PIActionParameters* actionParameters;
} PSActionsPlugInMessage;

// The automation entry: caller, selector, message.
typedef SPErr (*AutoPluginMainProc)(const char* caller, const char* selector, void* message);

// --- ZString suite -------------------------------------------------------

// A counted UTF-8 text. Every As... procedure writes within the caller's
// size and terminates what it writes.
typedef struct ASZStringSuite {
    SPErr (*MakeFromUnicode)(const uint16_t* src, size_t length, ASZString* newZString);
    SPErr (*MakeFromCString)(const char* src, size_t length, ASZString* newZString);
    SPErr (*MakeFromPascalString)(const unsigned char* src, size_t maximum, ASZString* newZString);
    SPErr (*MakeRomanizationOfInteger)(int32_t value, ASZString* newZString);
    SPErr (*MakeRomanizationOfFixed)(Fixed value, int16_t places, Boolean trim, Boolean isSigned,
                                     ASZString* newZString);
    SPErr (*MakeRomanizationOfDouble)(double value, ASZString* newZString);
    ASZString (*GetEmpty)(void);
    SPErr (*Copy)(const ASZString source, ASZString* copy);
    SPErr (*Replace)(ASZString zstr, uint32_t index, const ASZString replacement);
    SPErr (*TrimEllipsis)(ASZString zstr);
    SPErr (*TrimSpaces)(ASZString zstr);
    SPErr (*RemoveAccelerators)(ASZString zstr);
    SPErr (*AddRef)(ASZString zstr);
    SPErr (*Release)(ASZString zstr);
    Boolean (*IsAllWhiteSpace)(const ASZString zstr);
    Boolean (*IsEmpty)(const ASZString zstr);
    Boolean (*WillReplace)(const ASZString zstr, uint32_t index);
    uint32_t (*LengthAsUnicodeCString)(const ASZString zstr);
    SPErr (*AsUnicodeCString)(const ASZString zstr, uint16_t* str, uint32_t strSize, Boolean checkStrSize);
    uint32_t (*LengthAsCString)(const ASZString zstr);
    SPErr (*AsCString)(const ASZString zstr, char* str, uint32_t strSize, Boolean checkStrSize);
    uint32_t (*LengthAsPascalString)(const ASZString zstr);
    SPErr (*AsPascalString)(const ASZString zstr, unsigned char* str, uint32_t strSize, Boolean checkStrSize);
} ASZStringSuite;

// --- Progress suite ------------------------------------------------------

typedef SPErr (*PIProgressTaskProc)(void* data);

typedef struct PSProgressSuite {
    SPErr (*DoProgress)(const ASZString text, PIProgressTaskProc task, void* data);
    SPErr (*DoTask)(double fraction, PIProgressTaskProc task, void* data);
    SPErr (*DoSegmentTask)(int32_t segmentLength, int32_t done, int32_t total, PIProgressTaskProc task,
                           void* data);
    void (*ChangeProgressText)(const ASZString text);
    SPErr (*DoPreviewTask)(const char* selector, PIProgressTaskProc task, void* data);
    SPErr (*DoWatchTask)(PIProgressTaskProc task, void* data);
    SPErr (*DoSuspendedWatchTask)(PIProgressTaskProc task, void* data);
    void (*ContinueWatchCursor)(void);
    Boolean (*TestAbort)(void);
    void (*UpdateProgress)(int32_t done, int32_t total);
} PSProgressSuite;

// --- UI hooks suite ------------------------------------------------------

typedef struct PSUIHooksSuite {
    void (*ProcessEvent)(void* event);
    OSErr (*DisplayPixels)(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                           void* platformContext);
    void (*Progress)(int32_t done, int32_t total);
    Boolean (*TestAbort)(void);
    void* (*MainAppWindow)(void);
    SPErr (*HostSetCursor)(int32_t cursor);
    uint32_t (*HostTickCount)(void);
    SPErr (*PluginName)(SPPluginRef plugin, ASZString* name);  // a new ZString the caller releases
} PSUIHooksSuite;

// --- Property suite ------------------------------------------------------

typedef struct PSPropertySuite {
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
} PSPropertySuite;

// --- Handle suite --------------------------------------------------------

// The handle procedures of the filter record offered as a suite, for
// plug-ins that have no filter record at hand (automation calls).
typedef struct PSHandleSuite2 {
    Handle (*New)(int32_t size);
    void (*Dispose)(Handle h);
    void (*SetLock)(Handle h, Boolean lock, void** address, Boolean* oldLock);
    int32_t (*GetSize)(Handle h);
    OSErr (*SetSize)(Handle h, int32_t newSize);
    void (*RecoverSpace)(int32_t size);
} PSHandleSuite2;

// --- Buffer suite --------------------------------------------------------

// Image memory from the host's space. New takes a 32-bit size; it answers
// none when the block cannot be had.
typedef struct PSBufferSuite1 {
    void* (*New)(uint32_t* requestedSize, uint32_t minimumSize);
    void (*Dispose)(void** buffer);
    uint32_t (*GetSize)(void* buffer);
    uint32_t (*GetSpace)(void);
} PSBufferSuite1;

// --- Colour space suite --------------------------------------------------

// An 8-bit colour: an unused byte, then three components.
typedef uint8_t Color8[4];

typedef struct PSColorSpaceSuite1 {
    SPErr (*Convert8)(int32_t sourceSpace, int32_t resultSpace, Color8* colors, int16_t count);
    SPErr (*Convert16)(int32_t sourceSpace, int32_t resultSpace, uint16_t (*colors)[4], int16_t count);
    SPErr (*ConvertToMonitorRGB)(int32_t sourceSpace, Color8* colors, Color8* monitorColors, int16_t count);
    SPErr (*Convert16to8)(const uint16_t* input, uint8_t* output, int16_t count);
    SPErr (*Convert8to16)(const uint8_t* input, uint16_t* output, int16_t count);
} PSColorSpaceSuite1;

// --- Channel ports suite -------------------------------------------------

// The host's image operations over pixel maps it makes. A gaussian blur
// takes PSGaussianBlurParameters.
typedef struct PSGaussianBlurParameters {
    Fixed radius;
    int32_t padding;
} PSGaussianBlurParameters;

typedef struct PSChannelPortsSuite1 {
    SPErr (*SupportsOperation)(const char* operation, Boolean* supported);
    SPErr (*New)(PIChannelPort* port, const VRect* rect, int32_t depth, Boolean globalSelection);
    SPErr (*Dispose)(PIChannelPort port);
    SPErr (*WritePixelsToBaseLevel)(PIChannelPort port, const VRect* writeRect, const PixelMemoryDesc* source);
    SPErr (*ReadPixelsFromLevel)(PIChannelPort port, int32_t level, const VRect* readRect,
                                 const PixelMemoryDesc* destination);
    SPErr (*ApplyOperation)(const char* operation, PIChannelPort source, PIChannelPort destination,
                            PIChannelPort selection, void* parameters, const VRect* rect);
} PSChannelPortsSuite1;

// --- Inter-plug-in registry suite ----------------------------------------

// Untyped values under four-character keys, newest first. The registry
// owns its entries, never the values: whoever registers a value keeps it
// alive until it has removed the entry again.
typedef void (*ICCRegisterProc)(uint32_t key, void* value);
typedef Boolean (*ICCLookupProc)(uint32_t key, void** value);
typedef void (*ICCRemoveProc)(uint32_t key, void* value);

typedef struct TkLibICCProcs {
    ICCRegisterProc Register;
    ICCLookupProc Lookup;
    ICCRemoveProc Remove;
} TkLibICCProcs;

// --- Suites suite ----------------------------------------------------------

// Through which a plug-in offers a suite of its own to the others: the
// host keeps the record under the name and versions. A null list is the
// host's own list; the suite reference answered may be ignored.
typedef struct SPSuitesSuite {
    SPErr (*AddSuite)(void* suiteList, SPPluginRef host, const char* name, int32_t apiVersion,
                      int32_t internalVersion, const void* suiteProcs, void** suite);
} SPSuitesSuite;

#ifdef __cplusplus
}  // extern "C"
#endif

#ifdef __cplusplus

// Names and versions of the suites.
constexpr const char* kSPBasicSuiteName = "SP Basic Suite";
constexpr const char* kSPPluginsSuiteName = "SP Plug-ins Suite";
constexpr int32_t kSPPluginsSuiteVersion = 4;
constexpr const char* kSPAccessSuiteName = "SP Access Suite";
constexpr int32_t kSPAccessSuiteVersion = 3;
constexpr const char* kPSUIHooksSuiteName = "Photoshop UIHooks Suite for Plug-ins";
constexpr int32_t kPSUIHooksSuiteVersion = 1;
constexpr const char* kPSPropertySuiteName = "Photoshop Property Suite for Plug-ins";
constexpr int32_t kPSPropertySuiteVersion = 1;
constexpr const char* kPSProgressSuiteName = "Photoshop Progress Suite for Plug-ins";
constexpr int32_t kPSProgressSuiteVersion = 1;
constexpr const char* kASZStringSuiteName = "AS ZString Suite";
constexpr int32_t kASZStringSuiteVersion = 1;
constexpr const char* kPSHandleSuiteName = "Photoshop Handle Suite for Plug-ins";
constexpr int32_t kPSHandleSuiteVersion = 2;
constexpr const char* kPSBufferSuiteName = "Photoshop Buffer Suite for Plug-ins";
constexpr int32_t kPSBufferSuiteVersion = 1;
constexpr const char* kPSColorSpaceSuiteName = "Photoshop ColorSpace Suite for Plug-ins";
constexpr int32_t kPSColorSpaceSuiteVersion = 1;
constexpr const char* kPSChannelPortsSuiteName = "Photoshop ChannelPorts Suite for Plug-ins";
constexpr int32_t kPSChannelPortsSuiteVersion = 3;
constexpr const char* kSPSuitesSuiteName = "SP Suites Suite";
constexpr int32_t kSPSuitesSuiteVersion = 2;
// The registry's older name, kept for plug-ins that ask by it.
constexpr const char* kZarvelICCSuiteOlderName = "Zarvel ICC Suite";
constexpr const char* kZarvelICCSuiteName = "Zarvel ICC Suite Mach-O";
constexpr int32_t kZarvelICCSuiteVersion = 1;

constexpr const char* kGaussianBlurOperation = "Photoshop Gaussian Blur Filter";

// The registry key under which a preset path is handed to the automation
// plug-in.
constexpr uint32_t kRegistryKeyPresetPath = ZarvelFourCC("KaLv");

// Callers and selectors of the automation messages.
constexpr int32_t kSPCheckCode = ZarvelFourCC("SPCk");
constexpr const char* kSPAccessCaller = "SP Access";
constexpr const char* kSPAccessReloadSelector = "Reload";
constexpr const char* kSPAccessUnloadSelector = "Unload";
constexpr const char* kSPInterfaceCaller = "SP Interface";
constexpr const char* kSPInterfaceAboutSelector = "About";
constexpr const char* kSPInterfaceStartupSelector = "Startup";
constexpr const char* kSPInterfaceShutdownSelector = "Shutdown";
constexpr const char* kPSPhotoshopCaller = "PS Photoshop";
constexpr const char* kPSDoItSelector = "Do It";

#endif  // __cplusplus
