/*
 * Plays the photo host for the edit plug-in. RunEditPlugInOnVersions loads the module, finds its
 * entry and calls it once with a table of callbacks and a pointer to an EditSession. Through them
 * the plug-in asks for the image paths and reports how the session closed; the two flags set that
 * way, together with the entry's return value, decide the exit status.
 */
#include "KalvaneEditVersions.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include "KVApertureEditHost.h"
#include "KalvanePlugIns.h"

namespace {

// The help text lists these statuses, and the main program uses the same 1 and 3, so they must
// change together.
constexpr int kVersionsExitFailed = 1;
constexpr int kVersionsExitMissingPlugIn = 3;
constexpr int kVersionsExitCancelled = 130;

// The photo host's side of one edit session: the selected versions are the
// image files as given, each its own editable file.
struct EditSession {
    // Borrowed from the caller, whose vector must stay alive and unchanged while the plug-in runs.
    const std::vector<std::string>* images = nullptr;
    bool ended = false;
    bool cancelled = false;
};

EditSession& SessionOf(void* context)
{
    return *static_cast<EditSession*>(context);
}

int32_t SelectedVersionCount(void* context)
{
    return static_cast<int32_t>(SessionOf(context).images->size());
}

// The pointer belongs to the image list, not to the plug-in. An index outside the list, such as
// -1, gives null.
const char* PathOfEditableFile(void* context, int32_t index)
{
    const std::vector<std::string>& images = *SessionOf(context).images;
    return index >= 0 && static_cast<size_t>(index) < images.size() ? images[static_cast<size_t>(index)].c_str()
                                                                    : nullptr;
}

void EndEditSession(void* context)
{
    SessionOf(context).ended = true;
}

void CancelEditSession(void* context)
{
    SessionOf(context).cancelled = true;
}

} // namespace

int RunEditPlugInOnVersions(const std::vector<std::string>& images)
{
    const std::string bundle = KalvanePlugIns::BundlePath(KalvanePlugIns::kApertureEditBundle);
    const std::string module = bundle + "/Contents/Linux/KalvaneApertureEdit";
    // The plug-in stays loaded until the program ends: its windows and the
    // plug-ins it loaded are its code.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the module's functions during loading, so a missing one is reported here
    // instead of surfacing in the middle of a session.
    if (handle == nullptr) {
        std::fprintf(stderr, "kalvane: cannot load the edit plug-in %s (%s); reinstall it\n", module.c_str(),
                     dlerror());
        return kVersionsExitMissingPlugIn;
    }
    const auto entry = reinterpret_cast<KVApertureEditEntry>(dlsym(handle, kApertureEditEntrySymbol));
    if (entry == nullptr) {
        std::fprintf(stderr, "kalvane: %s has no entry %s; reinstall it\n", module.c_str(), kApertureEditEntrySymbol);
        return kVersionsExitMissingPlugIn;
    }
    // The session and the table live in this stack frame, so they are valid only until the entry
    // returns.
    EditSession session;
    session.images = &images;
    // The initialisers are positional: their order must match the fields of KVApertureEditManager.
    const KVApertureEditManager manager{KVApertureEditManager::kVersion,
                                        &session,
                                        &SelectedVersionCount,
                                        &PathOfEditableFile,
                                        &EndEditSession,
                                        &CancelEditSession};
    const int32_t status = entry(&manager);
    // The flags outrank the returned status: a session ended without a cancel is a success even if
    // status is not 0, and a cancel wins when both flags are set.
    if (session.ended && !session.cancelled)
        return 0;
    if (status != 0 && !session.cancelled) {
        std::fprintf(stderr, "kalvane: the edit plug-in failed (see the event log)\n");
        return kVersionsExitFailed;
    }
    // Also reached when the entry returns 0 without having ended or cancelled the session.
    std::fprintf(stderr,
                 "kalvane: the edit session was cancelled (a cancel, or a run that failed: see the event log)\n");
    return kVersionsExitCancelled;
}
