/*
 * Saves the active document back to the file another program handed over, and tells whether such a
 * program runs. SaveDocumentForConduit drives the work: it takes the path from the installed
 * document actions or, failing that, from the shared session preferences, lets SaveByFormat choose
 * the host calls by file extension, then closes the document. The actions come from a process-wide
 * slot that must be filled first.
 */
#include "KvaneConduitUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>

#include "KVIdentifiers.h"
#include "KvaneSessionPrefs.h"
#include "ZarvelBundle.h"
#include "ZarvelErrors.h"
#include "ZarvelInstallSlot.h"

namespace {

// Holds a bare pointer: whoever installs the actions owns them and must keep them alive while
// installed.
ZarvelInstallSlot<KVConduitDocumentActions*> sActions;

// The extension of the path's last component, lower case.
std::string LowerExtension(const std::string& path)
{
    // A dot before the last slash belongs to a folder, so "/a.b/file" has no extension, while
    // "/a/x.TIFF" gives "tiff".
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Saves by format; a failing step is logged.
int SaveByFormat(KVConduitDocumentActions& actions, const std::string& path)
{
    const std::string extension = LowerExtension(path);
    if (extension == "jpg" || extension == "jpeg") {
        // Flattening changes the open document itself, so it has to succeed before anything is
        // written.
        if (const int status = actions.FlattenImage(); status != 0)
            return ZARVEL_LOGGED(status);
        return ZARVEL_LOGGED(actions.SaveDocument(path, ZarvelFourCC("JPEG"), 12, 1));
    }
    if (extension == "psd")
        return ZARVEL_LOGGED(actions.SaveDocument(path, ZarvelFourCC("Pht3"), 0, 3));
    if (extension == "tif" || extension == "tiff") {
        if (const int status = actions.FlattenImage(); status != 0)
            return ZARVEL_LOGGED(status);
        return ZARVEL_LOGGED(actions.SaveDocument(path, ZarvelFourCC("TIFF"), 0, 1));
    }
    // Also taken for a path without an extension. The path is not passed on: the host saves the
    // document where it already belongs.
    return ZARVEL_LOGGED(actions.SaveDocument());
}

} // namespace

void KVConduitDocumentActions::Install(KVConduitDocumentActions* actions) { sActions.Install(actions); }

KVConduitDocumentActions* KVConduitDocumentActions::Installed() { return sActions.Current(); }

bool KvaneConduitUtils::IsAnyConduitRunning(const std::string& processFolder)
{
    // The pointer closes the folder on every way out, and does not call closedir when opendir
    // failed.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(processFolder.c_str()), &closedir);
    if (!folder)
        return false;
    while (const dirent* entry = readdir(folder.get())) {
        // Processes appear under /proc as folders named by number; entries such as "self" are
        // passed over.
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        char program[PATH_MAX];
        const std::string link = processFolder + "/" + entry->d_name + "/exe";
        // readlink adds no terminator, so one byte is kept back for it. It fails for processes
        // that have ended or that this user may not inspect, and those are skipped.
        const ssize_t length = readlink(link.c_str(), program, sizeof program - 1);
        if (length <= 0)
            continue;
        program[length] = '\0';
        const std::string bundlePath = ZarvelBundle::BundlePathOfModule(program);
        if (bundlePath.empty())
            continue;
        const std::optional<ZarvelBundle> bundle = ZarvelBundle::FromPath(bundlePath);
        if (bundle && bundle->Identifier() == KVIdentifiers::kSessionDomain)
            return true;
    }
    return false;
}

int KvaneConduitUtils::GetSmartObjectFilePathFromConduit(std::string& path)
{
    try {
        KvaneSessionPrefs prefs;
        std::string stored;
        if (const int status = prefs.getString(KvaneSessionPrefs::kSmartObjectFilePath, stored); status != 0)
            return ZARVEL_LOGGED(status);
        if (stored.size() >= kMaxPathBytes)
            return ZARVEL_LOGGED(kZarvelErrNoMem);
        // The path comes from another program's preferences: it is taken
        // only while that program hands an image over, and only as the
        // real path of an existing regular file.
        int state = 0;
        // A state that cannot be read is treated like a wrong one.
        if (prefs.getInt(KvaneSessionPrefs::kSessionState, state) != 0 ||
            state != KvaneSessionPrefs::kSessionProcessing)
            return ZARVEL_LOGGED(kZarvelInvalidState);
        char resolved[PATH_MAX];
        struct stat info{};
        // realpath follows symbolic links, so the file type is checked on the final target, and
        // that same resolved path is what the caller gets.
        if (realpath(stored.c_str(), resolved) == nullptr || stat(resolved, &info) != 0 || !S_ISREG(info.st_mode))
            return ZARVEL_LOGGED(kZarvelMissingFile);
        // Assigned only after all checks have passed; on failure the caller's string is left as it
        // was.
        path = resolved;
        return 0;
    } catch (...) {
        return ZARVEL_LOGGED(kZarvelErrPARM);
    }
}

int KvaneConduitUtils::SaveDocumentForConduit()
{
    KVConduitDocumentActions* actions = KVConduitDocumentActions::Installed();
    if (actions == nullptr)
        return ZARVEL_LOGGED(kZarvelMissingObject);
    std::string path;
    // The document's own path comes first; the handed-over one is asked for only when the host
    // gives none.
    if (actions->GetDocumentPath(path) != 0)
        if (const int status = GetSmartObjectFilePathFromConduit(path); status != 0)
            return status;
    if (const int status = SaveByFormat(*actions, path); status != 0)
        return status;
    // The file is already saved here, so a failed close does not change the result.
    static_cast<void>(actions->CloseDocument());
    return 0;
}
