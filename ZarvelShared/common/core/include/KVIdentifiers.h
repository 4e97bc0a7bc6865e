#pragma once

// Bundle identifiers and preference domains of the system's deliverables.
// Events, preference files and bundle look-ups are keyed by these texts.
namespace KVIdentifiers {

constexpr const char* kProductDomain = "com.zarvelsoftware.kalvane3";               // also the automation plug-in
constexpr const char* kFilterBundle = "com.zarvelsoftware.kalvane3.filter";
constexpr const char* kFilterStubBundle = "com.zarvelsoftware.kalvane3.filterstub";
// The event a selection is written through when no selection record is at
// hand; nothing of the system answers it.
constexpr const char* kHiddenSelectionEvent = "com.zarvelsoftware.kalvane3.hiddenselection";
constexpr const char* kSessionDomain = "com.zarvelsoftware.conduit.kalvane3.lightroom";
constexpr const char* kApertureEditDomain = "com.zarvelsoftware.apertureedit.kalvane3.conduit";
constexpr const char* kToolboxDomain = "com.zarvelsoftware.zarveltoolbox2";

} // namespace KVIdentifiers
