/*
 * Reads the bridge's session preferences for play mode and preset, and decides what becomes of the
 * active document after a run. HandBack acts only while a bridge runs and IsHandedOverDocument
 * recognises the document; otherwise it passes the run's result through.
 */
#include "KVConduitSession.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "HostActions.h"
#include "KVFilterDriving.h"
#include "KvaneConduitUtils.h"
#include "KvaneSessionPrefs.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

namespace {

std::string RealPath(const std::string& path)
{
    // With a null buffer realpath allocates its answer, so free must release it; a path that
    // cannot be resolved gives an empty string.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

} // namespace

int32_t GetConduitPlayMode()
{
    try {
        KvaneSessionPrefs prefs;
        bool show = true;
        if (const int status = prefs.getBool(KvaneSessionPrefs::kShowPluginUI, show); status != 0) {
            ZARVEL_LOG_EVENT(status);
            // An unreadable preference shows the interface rather than running silently.
            return kPlayOptionDisplay;
        }
        return show ? kPlayOptionDisplay : kPlayOptionSilent;
    } catch (...) {
        ZarvelErrors::LogEntry("GetConduitPlayMode> Exception! Returning default play mode\n");
        return kPlayOptionDisplay;
    }
}

int32_t GetPresetFromConduit(std::string& path)
{
    try {
        KvaneSessionPrefs prefs;
        std::string name;
        if (const int status = prefs.getString(KvaneSessionPrefs::kPresetName, name); status != 0)
            return ZARVEL_LOGGED(status);
        // A name of kMaxPathBytes or longer is refused, and path keeps its old value, as on every
        // failure here.
        if (name.size() >= KvaneConduitUtils::kMaxPathBytes)
            return ZARVEL_LOGGED(kZarvelOutOfMemory);
        path = name;
        return 0;
    } catch (...) {
        return ZARVEL_LOGGED(kZarvelUnexpected);
    }
}

namespace KVConduitSession {

void ClearPresetName()
{
    KvaneSessionPrefs prefs;
    static_cast<void>(prefs.putString(KvaneSessionPrefs::kPresetName, ""));
    static_cast<void>(prefs.synchronize());
}

bool IsHandedOverDocument()
{
    std::string handed;
    if (KvaneConduitUtils::GetSmartObjectFilePathFromConduit(handed) != 0)
        return false;
    std::string document;
    // Only the document's path is resolved here, so the handed path must already be in resolved
    // form to match. Names are compared only when the document's path cannot be had.
    if (::GetDocumentPath(document) == 0)
        return RealPath(document) == handed;
    std::string title, handedName;
    GetFileNameFromFullPath(handed, handedName);
    return ::GetDocumentName(title) == 0 && title == handedName;
}

int32_t HandBack(int32_t result)
{
    if (!KvaneConduitUtils::IsAnyConduitRunning() || !IsHandedOverDocument())
        return result;
    if (result != 0) {
        // A failed close is only logged, so the caller still sees why the run failed.
        static_cast<void>(ZARVEL_LOGGED(::CloseDocument()));
        return result;
    }
    return KvaneConduitUtils::SaveDocumentForConduit();
}

} // namespace KVConduitSession
