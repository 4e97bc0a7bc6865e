/*
 * Runs the one verb given in the argument list and returns its result as the exit code. The
 * settings verb shows the palette, writes the answer file and then records the session keys. The
 * image verb records the session as processing, runs the editor to its end, maps the outcome to an
 * event code and marks the session done. Session state travels through the preferences, not
 * through members, and is read back after an editor run with windows, so the order of those writes
 * matters.
 */
#include "KvaneLaunchProxy.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "KvaneArgList.h"
#include "KvaneBridgeMain.h"
#include "KvaneEditorLocator.h"
#include "KvanePaletteModel.h"
#include "KvaneScripts.h"
#include "KvaneSessionPrefs.h"
#include "ZarvelErrors.h"
#include "ZarvelStringUtils.h"

namespace {

// kalvane's exit statuses.
constexpr int kEditorUsage = 2;
constexpr int kEditorCancelled = 130;

constexpr const char* kAlertTitleKey = "(STR_KAL_VANE_CONDUIT)";
constexpr const char* kEditorNotFoundKey = "(STR_PHOTOSHOP_NOT_FOUND)";
// Where the editor-not-found text names the file that names the editor.
constexpr const char* kPathPlaceholder = "%@";

// An argument that starts with "-" would read as an option.
std::string AsOperand(const std::string& path)
{
    // "-a.jpg" becomes "./-a.jpg", the same file; an absolute path is never changed.
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

// Best effort: a preference that cannot be written does not change the verb's result.
void WriteSessionState(int state)
{
    KvaneSessionPrefs prefs;
    static_cast<void>(prefs.putInt(KvaneSessionPrefs::kSessionState, state));
    static_cast<void>(prefs.synchronize());
}

} // namespace

std::string KvaneLaunchProxy::AlertTitle() const
{
    // The key itself is the fallback both when there is no lookup function and when the lookup
    // finds nothing, so the alert always has a title.
    return (m_texts ? m_texts(kAlertTitleKey) : std::nullopt).value_or(kAlertTitleKey);
}

std::string KvaneLaunchProxy::AlertText(const char* key) const
{
    const std::string text = (m_texts ? m_texts(key) : std::nullopt).value_or(key);
    // Never used as a format: a translated text cannot make the call read
    // what is not there.
    if (std::strcmp(key, kEditorNotFoundKey) == 0)
        return ZarvelStringUtils::FindAndReplace(text, kPathPlaceholder, KvaneEditorPathFile());
    return text;
}

int KvaneLaunchProxy::Run()
{
    // Tested before SharedInstance is used, as each verb below reads its arguments from that list.
    if (!KvaneArgList::Exists())
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    const std::string verb = KvaneArgList::SharedInstance().GetMessage();
    if (verb == "GET_SETTINGS")
        return GetSettings();
    if (verb == "PROCESS_IMAGE")
        return ProcessImage();
    if (verb == "GET_PRESET_LIST")
        return GetPresetList();
    if (verb == "TOUCH_IMAGE")
        return TouchImage();
    // Verbs are compared exactly, including case; an unknown one is an error and never counts as
    // work done.
    return ZARVEL_LOGGED(kZarvelBadArgument);
}

int KvaneLaunchProxy::GetSettings()
{
    KvanePaletteModel& model = KvanePaletteModel::SharedInstance();
    bool anyEditor = false;
    // The || stops calling PhotoshopFlavorExists after the first hit, which spares repeated
    // searches of the file system.
    for (const int flavor : {0, 1, 2, 4})
        anyEditor = anyEditor || model.PhotoshopFlavorExists(flavor);
    if (!anyEditor) {
        m_platform.ShowAlert(AlertTitle(), AlertText(kEditorNotFoundKey));
        return kZarvelCancelled;
    }
    if (const int status = ShowPalette(); status != 0)
        return status;
    // Must come before SaveAsXMLFile, which copies the session ID into the answer.
    model.SetSessionID(KvaneArgList::SharedInstance().SessionID());
    if (const int status = model.SaveAsXMLFile(); status != 0)
        return status;
    // Only the status matters here: it shows that the chosen editor can be found before the
    // session keys announce an answer. The path itself is looked up again in ProcessOneImage.
    std::string editor;
    if (const int status = FindApplicationPath(model.m_editWith, editor); status != 0)
        return status;
    KvaneSessionPrefs prefs;
    static_cast<void>(prefs.putBool(KvaneSessionPrefs::kUsePreset, model.m_usePreset));
    static_cast<void>(prefs.putBool(KvaneSessionPrefs::kShowPluginUI, !model.m_usePreset));
    // Written after the answer file, so a failure in any step above leaves the session keys
    // untouched.
    static_cast<void>(prefs.putInt(KvaneSessionPrefs::kSessionState, kSessionSettingsAnswered));
    static_cast<void>(prefs.synchronize());
    return 0;
}

int KvaneLaunchProxy::ProcessImage()
{
    ZarvelErrors::LogEntry("KvaneLaunchProxy::Run> PROCESS_IMAGE\n");
    const KvaneArgList& args = KvaneArgList::SharedInstance();
    {
        KvaneSessionPrefs prefs;
        static_cast<void>(prefs.putBool(KvaneSessionPrefs::kShowPluginUI, args.m_showUI));
        // This also clears a 4 left by an earlier cancelled hand-over. ProcessOneImage reads the
        // key back when windows are shown and would otherwise take the old value for a cancel of
        // this run.
        static_cast<void>(prefs.putInt(KvaneSessionPrefs::kSessionState, kSessionProcessing));
        static_cast<void>(prefs.putString(KvaneSessionPrefs::kSmartObjectFilePath, args.SmartObjectImagePath()));
        static_cast<void>(prefs.putString(KvaneSessionPrefs::kPresetName, args.PresetPath()));
        static_cast<void>(prefs.synchronize());
    }
    // Whatever the outcome, the hand-over is over; a failure is the exit
    // code, so the cataloguer never takes an untouched file for an edited one.
    const int result = ProcessOneImage(args.ImagePath());
    // Replaces a 4 written by ProcessOneImage as well, so after the verb a cancel shows in the
    // exit code and not in this key.
    WriteSessionState(kSessionDone);
    return result;
}

int KvaneLaunchProxy::GetPresetList()
{
    ZarvelErrors::LogEntry("KvaneLaunchProxy::Run> GET_PRESET_LIST\n");
    return KvanePaletteModel::SharedInstance().SavePresetListToXMLFile();
}

int KvaneLaunchProxy::TouchImage()
{
    ZarvelErrors::LogEntry("KvaneLaunchProxy::Run> TOUCH_IMAGE\n");
    // Null times set both the access and the modification time to now. Any failure, not just an
    // absent file, is reported as a missing file.
    if (utimes(KvaneArgList::SharedInstance().ImagePath(), nullptr) != 0)
        return ZARVEL_LOGGED(kZarvelMissingFile);
    return 0;
}

int KvaneLaunchProxy::ShowPalette()
{
    const int result = m_platform.ShowPalette(KvanePaletteModel::SharedInstance());
    // Cancelling is a normal answer from the user, so it is passed on without being logged as a
    // failure.
    if (result == 0 || result == kZarvelCancelled)
        return result;
    return ZARVEL_LOGGED(result);
}

int KvaneLaunchProxy::FindApplicationPath(int flavor, std::string& path)
{
    ZarvelErrors::LogEntry("KvaneLaunchProxy::FindApplicationPath> finding app ID = %d\n", flavor);
    // The flavor is only checked for being known; KvaneFindEditor takes no flavor and gives the
    // same program for each. path is set on success alone.
    if (KvaneEditorApplicationName(flavor) == nullptr) {
        KvaneTellUser("the palette's edit-with choice " + std::to_string(flavor) +
                      " names no editor (expected 0, 1, 2 or 4); choose one again in the palette");
        return ZARVEL_LOGGED(kZarvelBadArgument);
    }
    const std::string editor = KvaneFindEditor();
    if (editor.empty()) {
        // Said where it is read, not only in the event log: the code alone
        // names no program.
        const std::string notFound = KvaneEditorNotFound();
        std::fprintf(stderr, "KvanePalette: %s\n", notFound.c_str());
        ZarvelErrors::LogEntry("KvaneLaunchProxy::FindApplicationPath> %s\n", notFound.c_str());
        return ZARVEL_LOGGED(kZarvelMissingFile);
    }
    path = editor;
    return 0;
}

// imagePath must not be null, because it is logged with %s and turned into a std::string.
int KvaneLaunchProxy::ProcessOneImage(const char* imagePath)
{
    ZarvelErrors::LogEntry("KvaneLaunchProxy::ProcessOneImage> %s\n", imagePath);
    const KvaneArgList& args = KvaneArgList::SharedInstance();
    std::string editor;
    if (const int status = FindApplicationPath(KvanePaletteModel::SharedInstance().m_editWith, editor); status != 0)
        return status;
    std::string preset = args.PresetPath();
    if (preset.empty())
        preset = KvanePaletteModel::GetDefaultPreset();
    const int result = EditorResult(m_platform.RunProgram(EditorArguments(editor, imagePath, preset, args.m_showUI)));
    // The editor has already printed its reason, so this only says which argument to look at. With
    // windows shown the preset is not on the command line and is therefore not blamed.
    if (result == kZarvelBadArgument)
        KvaneTellUser(std::string("PROCESS_IMAGE: kalvane refused the image \"") + imagePath +
                      "\" (the fourth argument)" +
                      (args.m_showUI ? "" : " or the preset \"" + preset + "\" (the fifth, or the default preset)") +
                      ": its message above says which and why");
    // Has to precede the read of the same key below. Exit status 130 becomes kZarvelCancelled, 4
    // is written, and the read then finds 4 and answers cancelled.
    if (result == kZarvelCancelled)
        WriteSessionState(kSessionCancelled);
    if (result == 0)
        ZarvelErrors::LogEntry("KvaneLaunchProxy::ProcessOneImage> User pressed apply...\n");
    if (args.m_showUI) {
        KvaneSessionPrefs prefs;
        int state = 0;
        // With windows shown the key can overrule the exit status: a result of 0 still becomes a
        // cancel if the state is 4. A key that cannot be read replaces the result with that
        // failure.
        if (const int status = prefs.getInt(KvaneSessionPrefs::kSessionState, state); status != 0)
            return ZARVEL_LOGGED(status);
        if (state == kSessionCancelled)
            return kZarvelCancelled;
    }
    return result;
}

int KvaneLaunchProxy::WaitForFileModification(const char* path)
{
    // Without an argument list the short, silent wait applies.
    const bool showUI = KvaneArgList::Exists() && KvaneArgList::SharedInstance().m_showUI;
    return WaitForFileModification(path, showUI ? kWaitWithWindows : kWaitSilently);
}

int KvaneLaunchProxy::WaitForFileModification(const char* path, std::chrono::milliseconds timeout)
{
    const std::unique_ptr<KvaneFileWatch> watch = m_platform.WatchFile(path != nullptr ? path : "");
    if (!watch)
        return ZARVEL_LOGGED(kZarvelOutOfMemory);
    for (;;) {
        // The timeout covers one event, not the whole wait: with 30 seconds, a file that changes
        // every 20 seconds keeps the loop going until it is deleted.
        switch (watch->Next(timeout)) {
        case KvaneFileEvent::kTimedOut:
            ZarvelErrors::LogEntry("KvaneLaunchProxy::WaitForFileModification> TIMED OUT!\n");
            return kZarvelCancelled;
        case KvaneFileEvent::kDeleted:
            ZarvelErrors::LogEntry("KvaneLaunchProxy::WaitForFileModification> FILE MODIFIED\n");
            return 0;
        case KvaneFileEvent::kFailed:
            return ZARVEL_LOGGED(kZarvelOutOfMemory);
        case KvaneFileEvent::kChanged:
            // Leaves the switch only; the loop then waits for the next event.
            break;
        }
    }
}

// The first element is the program itself. Without windows, preset "-p" and image "-a.jpg" give:
// apply --in-place --preset ./-p -- -a.jpg. The image needs no "./" there because it follows "--",
// while the preset stands before it.
std::vector<std::string> KvaneLaunchProxy::EditorArguments(const std::string& editor, const std::string& image,
                                                           const std::string& preset, bool showUI)
{
    if (showUI)
        return {editor, "edit", AsOperand(image)};
    // The cataloguer hands over the file it wants corrected: it is replaced.
    return {editor, "apply", "--in-place", "--preset", AsOperand(preset), "--", image};
}

int KvaneLaunchProxy::EditorResult(const KvaneProgramOutcome& outcome)
{
    // The order counts: a program that never started, or was ended by a signal, has no exit status
    // of its own, and a 0 in that field must not pass for success.
    if (!outcome.started)
        return ZARVEL_LOGGED(kZarvelMissingFile);
    if (outcome.signal != 0)
        return ZARVEL_LOGGED(kZarvelUnexpected);
    switch (outcome.exitStatus) {
    case 0:
        return 0;
    case kEditorCancelled:
        return ZARVEL_LOGGED(kZarvelCancelled);
    case kEditorUsage:
        return ZARVEL_LOGGED(kZarvelBadArgument);
    default:
        return ZARVEL_LOGGED(kZarvelMissingFile); // an image it could not correct, a missing plug-in
    }
}
