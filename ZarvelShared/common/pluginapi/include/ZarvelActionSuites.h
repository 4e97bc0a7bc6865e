/*
 * Declares the function tables through which a plug-in builds descriptors and references, plays
 * events and queries the host, together with the codes that name their contents. A plug-in
 * typically fills a descriptor, hands it to Play with an event, or hands a reference to Get, and
 * reads the answer from the result descriptor by key. The tables and callback types can be used
 * from C, while the suite names and codes are visible to C++ alone.
 */
#pragma once

// The action suites: descriptors (keyed values), references (what an event
// or a query acts on) and control (play events, query the host). Every
// procedure answers 0 on success; a missing item, a type mismatch, a null
// argument or a procedure the host does not offer answers a non-zero code.

#include "ZarvelPluginTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// HasKeys takes no count, so the closing 0 is its sole sign of where the list stops.
typedef const DescriptorKeyID* DescriptorKeyIDArray;  // ends with 0

// The callback given to SuspendHistory; data is the caller's own pointer, handed back so that the
// callback can reach its context.
typedef SPErr (*PIActionSuspendProc)(void* data);
// It returns nothing, so a listener cannot report a failure to the host through it.
typedef void (*PIActionNotifyProc)(DescriptorEventID event, PIActionDescriptor descriptor, int32_t playInfo,
                                   void* data);

// Descriptor ownership: Make and HandleToDescriptor give a new descriptor
// the caller frees; Put... copy what they are given; GetObject and
// GetGlobalObject give a new copy the caller frees; GetReference gives the
// stored reference, which stays the descriptor's; AsHandle gives a new
// handle the caller disposes; GetZString gives a new ZString the caller
// releases. A put replaces the item with the same key.
typedef struct PSActionDescriptorProcs {
    // Compiled plug-ins reach a procedure by its place in the struct, so moving, inserting or
    // removing a member changes what they call. The same holds for the other two tables.
    SPErr (*Make)(PIActionDescriptor* descriptor);
    SPErr (*Free)(PIActionDescriptor descriptor);
    // Since a type mismatch fails, ask for the type before choosing a getter when an item's kind
    // is not known.
    SPErr (*GetType)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorTypeID* type);
    // Used with GetCount to walk the items of a descriptor whose keys are not known beforehand.
    SPErr (*GetKey)(PIActionDescriptor descriptor, uint32_t index, DescriptorKeyID* key);
    // The answer is in hasKey; the return code just tells whether the question could be asked.
    SPErr (*HasKey)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey);
    SPErr (*GetCount)(PIActionDescriptor descriptor, uint32_t* count);
    SPErr (*IsEqual)(PIActionDescriptor first, PIActionDescriptor second, Boolean* isEqual);
    SPErr (*Erase)(PIActionDescriptor descriptor, DescriptorKeyID key);
    // Removes the items but not the descriptor itself, which still has to be freed.
    SPErr (*Clear)(PIActionDescriptor descriptor);
    SPErr (*PutInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t value);
    SPErr (*PutFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double value);
    // The unit is part of the item: 50 with unitPercent and 50 with unitPixels are different
    // values, so a reader has to look at both.
    SPErr (*PutUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID unit,
                          double value);
    // No length is passed, so the text ends at its first NUL; bytes that may contain zeros belong
    // in PutData.
    SPErr (*PutString)(PIActionDescriptor descriptor, DescriptorKeyID key, const char* cstr);
    SPErr (*PutBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value);
    SPErr (*PutList)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionList value);
    // The class is stored beside the nested descriptor. As value is copied, later changes to the
    // caller's descriptor do not reach the item, and the caller still frees its own.
    SPErr (*PutObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type,
                       PIActionDescriptor value);
    SPErr (*PutGlobalObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type,
                             PIActionDescriptor value);
    // An enumerated item is a pair, for example typeOrdinal with enumTarget; the value has meaning
    // just within its type.
    SPErr (*PutEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID type,
                           DescriptorEnumID value);
    // The target of an event customarily goes in this way, under keyNull.
    SPErr (*PutReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference value);
    SPErr (*PutClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID value);
    SPErr (*PutGlobalClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID value);
    // The handle has no terminator after the path, so the path's length has to come from the
    // handle's size.
    SPErr (*PutAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle value);
    SPErr (*GetInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* value);
    SPErr (*GetFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double* value);
    SPErr (*GetUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID* unit,
                          double* value);
    // Ask for this first to size the buffer for GetString, where a maxLength of 6 leaves room for
    // 5 bytes of text.
    SPErr (*GetStringLength)(PIActionDescriptor descriptor, DescriptorKeyID key, uint32_t* length);
    // Writes at most maxLength bytes, the terminating NUL included.
    SPErr (*GetString)(PIActionDescriptor descriptor, DescriptorKeyID key, char* cstr, uint32_t maxLength);
    SPErr (*GetBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* value);
    SPErr (*GetList)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionList* value);
    SPErr (*GetObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type,
                       PIActionDescriptor* value);
    SPErr (*GetGlobalObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type,
                             PIActionDescriptor* value);
    SPErr (*GetEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID* type,
                           DescriptorEnumID* value);
    // In contrast to the object getters, the result must not be freed, and it must not be used
    // after the descriptor is freed or the item is replaced.
    SPErr (*GetReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference* value);
    SPErr (*GetClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* value);
    SPErr (*GetGlobalClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* value);
    SPErr (*GetAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle* value);
    SPErr (*HasKeys)(PIActionDescriptor descriptor, DescriptorKeyIDArray keys, Boolean* hasKeys);
    // count is a number of integers, not bytes: three values mean count 3 and an array of 12
    // bytes.
    SPErr (*PutIntegers)(PIActionDescriptor descriptor, DescriptorKeyID key, uint32_t count,
                         const int32_t* values);
    // The number of integers stored is not reported back, so the caller must know which count to
    // ask for and supply room for it.
    SPErr (*GetIntegers)(PIActionDescriptor descriptor, DescriptorKeyID key, uint32_t count, int32_t* values);
    // Flattens the descriptor, and HandleToDescriptor rebuilds one. A round trip leaves three
    // things to release: the first descriptor, the handle and the new descriptor.
    SPErr (*AsHandle)(PIActionDescriptor descriptor, PIDescriptorHandle* value);
    SPErr (*HandleToDescriptor)(PIDescriptorHandle value, PIActionDescriptor* descriptor);
    SPErr (*PutZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString zstring);
    SPErr (*GetZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* zstring);
    // length counts bytes, and zeros inside the block are kept because no terminator is looked
    // for.
    SPErr (*PutData)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t length, void* value);
    SPErr (*GetDataLength)(PIActionDescriptor descriptor, DescriptorKeyID key, int32_t* length);
    // Copies GetDataLength bytes: the caller's block must hold them.
    SPErr (*GetData)(PIActionDescriptor descriptor, DescriptorKeyID key, void* value);
    // For values an int32_t cannot hold, such as 2147483648.
    SPErr (*PutInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, int64_t value);
    SPErr (*GetInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, int64_t* value);
} PSActionDescriptorProcs;

// A reference is one element: desired class, enumerated type and value.
typedef struct PSActionReferenceProcs {
    SPErr (*Make)(PIActionReference* reference);
    SPErr (*Free)(PIActionReference reference);
    // Tells which kind of value the reference carries, and so which of the getters below fits it.
    SPErr (*GetForm)(PIActionReference reference, DescriptorFormID* form);
    SPErr (*GetDesiredClass)(PIActionReference reference, DescriptorClassID* desiredClass);
    SPErr (*PutName)(PIActionReference reference, DescriptorClassID desiredClass, const char* cstrValue);
    // An index is a position, so it can point to another item after a reorder; an identifier stays
    // with its item.
    SPErr (*PutIndex)(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value);
    SPErr (*PutIdentifier)(PIActionReference reference, DescriptorClassID desiredClass, uint32_t value);
    // Signed, as it counts from the current item: -1 is the one before it.
    SPErr (*PutOffset)(PIActionReference reference, DescriptorClassID desiredClass, int32_t value);
    // With classLayer, typeOrdinal and enumTarget this names the current layer without knowing its
    // name or index.
    SPErr (*PutEnumerated)(PIActionReference reference, DescriptorClassID desiredClass,
                           DescriptorEnumTypeID type, DescriptorEnumID value);
    SPErr (*PutProperty)(PIActionReference reference, DescriptorClassID desiredClass, DescriptorKeyID value);
    SPErr (*PutClass)(PIActionReference reference, DescriptorClassID desiredClass);
    // Sizes the buffer for GetName, whose maxLength is the size of that buffer.
    SPErr (*GetNameLength)(PIActionReference reference, uint32_t* stringLength);
    SPErr (*GetName)(PIActionReference reference, char* name, uint32_t maxLength);
    SPErr (*GetIndex)(PIActionReference reference, uint32_t* value);
    SPErr (*GetIdentifier)(PIActionReference reference, uint32_t* value);
    SPErr (*GetOffset)(PIActionReference reference, int32_t* value);
    SPErr (*GetEnumerated)(PIActionReference reference, DescriptorEnumTypeID* type, DescriptorEnumID* enumValue);
    SPErr (*GetProperty)(PIActionReference reference, DescriptorKeyID* value);
    SPErr (*GetContainer)(PIActionReference reference, PIActionReference* value);
} PSActionReferenceProcs;

// Play gives a new result descriptor (or none) the caller frees; so does Get.
typedef struct PSActionControlProcs {
    // Test the result for null before reading or freeing it, because an event may give none.
    SPErr (*Play)(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                  int32_t playInfo);
    // The reference says what is asked about; the answer arrives as a descriptor whose items are
    // read by key.
    SPErr (*Get)(PIActionDescriptor* result, PIActionReference reference);
    // Turns a name into the number the other procedures take; for "rasterizeLayer" this host gives
    // the value of eventRasterizeLayer.
    SPErr (*StringIDToTypeID)(const char* stringID, DescriptorTypeID* typeID);
    SPErr (*TypeIDToStringID)(DescriptorTypeID typeID, char* stringID, uint32_t stringLength);
    // data is kept for later calls of proc, so what it points to must live until RemoveNotify.
    // Removal goes by plug-in and event, without naming the procedure.
    SPErr (*AddNotify)(SPPluginRef plugin, DescriptorEventID event, PIActionNotifyProc proc, void* data);
    SPErr (*RemoveNotify)(SPPluginRef plugin, DescriptorEventID event);
    SPErr (*MakeStringAlias)(const char* aliasID, const char* stringID);
    // Runs proc with history suspended, so that the changes it makes appear as one step under the
    // given name.
    SPErr (*SuspendHistory)(PIActionReference reference, PIActionSuspendProc proc, void* data, ASZString name);
} PSActionControlProcs;

#ifdef __cplusplus
}  // extern "C"
#endif

#ifdef __cplusplus

// A suite is requested by name and version together, so each pair must match what the host offers;
// a version has to change along with its table's layout.
constexpr const char* kPSActionDescriptorSuiteName = "df135115-c769-11d0-8079-00c04fd7ec47";
constexpr int32_t kPSActionDescriptorSuiteVersion = 2;
constexpr const char* kPSActionReferenceSuiteName = "df135117-c769-11d0-8079-00c04fd7ec47";
constexpr int32_t kPSActionReferenceSuiteVersion = 2;
constexpr const char* kPSActionControlSuiteName = "bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee";
constexpr int32_t kPSActionControlSuiteVersion = 3;

// Types of descriptor items.
constexpr DescriptorTypeID typeInteger = ZarvelFourCC("long");
// Despite the code "sing", PutFloat and GetFloat carry the value as a double.
constexpr DescriptorTypeID typeFloat = ZarvelFourCC("sing");
constexpr DescriptorTypeID typeUnitFloat = ZarvelFourCC("UntF");
constexpr DescriptorTypeID typeChar = ZarvelFourCC("TEXT");
constexpr DescriptorTypeID typeBoolean = ZarvelFourCC("bool");
constexpr DescriptorTypeID typeObject = ZarvelFourCC("Objc");
constexpr DescriptorTypeID typeGlobalObject = ZarvelFourCC("GlbO");
constexpr DescriptorTypeID typeEnumerated = ZarvelFourCC("enum");
constexpr DescriptorTypeID typeReference = ZarvelFourCC("#Act");
constexpr DescriptorTypeID typeType = ZarvelFourCC("type");
constexpr DescriptorTypeID typeGlobalClass = ZarvelFourCC("GlbC");
constexpr DescriptorTypeID typeRawData = ZarvelFourCC("tdta");
constexpr DescriptorTypeID typeLargeInteger = ZarvelFourCC("comp");
// A file named by an alias handle: on this host the handle holds the file's
// absolute path in UTF-8, without a terminator.
constexpr DescriptorTypeID typeAlias = ZarvelFourCC("alis");

// Units of unit floats.
constexpr DescriptorUnitID unitPixels = ZarvelFourCC("#Pxl");
constexpr DescriptorUnitID unitPercent = ZarvelFourCC("#Prc");
constexpr DescriptorUnitID unitResolution = ZarvelFourCC("#Rsl");
constexpr DescriptorUnitID unitPoints = ZarvelFourCC("#Rlt");

// Events, classes, keys and enumerations the host and the plug-ins share.
constexpr DescriptorEventID eventCrop = ZarvelFourCC("Crop");
constexpr DescriptorEventID eventImageSize = ZarvelFourCC("ImgS");
constexpr DescriptorEventID eventSelect = ZarvelFourCC("slct");
// The host's id for the string id "rasterizeLayer".
constexpr DescriptorEventID eventRasterizeLayer = 0xFFFF0000u;

constexpr DescriptorClassID classApplication = ZarvelFourCC("capp");
constexpr DescriptorClassID classDocument = ZarvelFourCC("Dcmn");
// The trailing space counts as the fourth character and must stay, as must the three spaces in
// keyTo.
constexpr DescriptorClassID classLayer = ZarvelFourCC("Lyr ");
constexpr DescriptorClassID classBackgroundLayer = ZarvelFourCC("BckL");
constexpr DescriptorClassID classChannel = ZarvelFourCC("Chnl");
constexpr DescriptorClassID classProperty = ZarvelFourCC("Prpr");
constexpr DescriptorClassID classRectangle = ZarvelFourCC("Rctn");

constexpr DescriptorEnumTypeID typeOrdinal = ZarvelFourCC("Ordn");
constexpr DescriptorEnumID enumTarget = ZarvelFourCC("Trgt");

// An ordinary four-character code, not the 0 that ends a key array.
constexpr DescriptorKeyID keyNull = ZarvelFourCC("null");
constexpr DescriptorKeyID keyTo = ZarvelFourCC("T   ");

// Hidden-filter requests and recorded settings in a filter's descriptor.
constexpr DescriptorKeyID keyGetImage = ZarvelFourCC("GetI");
constexpr DescriptorKeyID keySetImage = ZarvelFourCC("SetI");
constexpr DescriptorKeyID keyRasterizeText = ZarvelFourCC("Istx");
// Codes used in recorded settings have to keep their values, or settings recorded earlier would no
// longer be found under their keys.
constexpr DescriptorKeyID keyBatchSettings = ZarvelFourCC("BaAS");
constexpr DescriptorKeyID keyLayersAbove = ZarvelFourCC("Abov");
constexpr DescriptorKeyID keyLayersBelow = ZarvelFourCC("Blow");
constexpr DescriptorKeyID keyProSettings = ZarvelFourCC("kvpd");
constexpr DescriptorKeyID keyWizardSettings = ZarvelFourCC("kvwd");
constexpr DescriptorKeyID keyPath = ZarvelFourCC("Path");

#endif  // __cplusplus
