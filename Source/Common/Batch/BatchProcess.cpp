// The batch engine: one run over a source folder or the open documents.
#include "BatchProcess.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "BatchProgress.h"
#include "HostActions.h"
#include "KVFilterDriving.h"
#include "KVPresetLibrary.h"
#include "ProStateData.h"
#include "ZarvelAtomicFile.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"
#include "ZarvelItemNames.h"
#include "ZarvelLiveObjects.h"
#include "ZarvelStatusText.h"

namespace {

constexpr unsigned kModeRGB8 = 1u << 3;
constexpr unsigned kModeRGB16 = 1u << 11;
constexpr unsigned kFlagEmbedProfile = 1u;
constexpr unsigned kFlagKeepLayers = 2u;
constexpr int32_t kFailed = -1;
// Numbered names tried before a rename gives up (and fails the file).
constexpr int kMaxUniqueNames = 1'000'000;

// Runs a step whose failures are thrown integers: the integer, or -1 for
// anything else.
template <typename Step>
int32_t Guarded(Step step)
{
    // The steps in Apply and ApplyWatermark both report failure by throwing, so their codes have
    // to become plain return values here. A handler for int takes only an exact int; a thrown long
    // or an exception object falls to the last handler and comes out as -1.
    try {
        return step();
    } catch (int code) {
        return code;
    } catch (...) {
        return kFailed;
    }
}

std::string FileNameOf(const std::string& path)
{
    // "/in/a/x.tif" gives "x.tif", a path without a slash comes back whole, and one ending in a
    // slash gives an empty name.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& name)
{
    // The dot stays in the result, so a caller can append it straight to a base name: "a.b.tif"
    // gives ".tif". A name without a dot gives an empty extension.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// What a path names: device, inode and modification time to the
// nanosecond; absent when nothing is there.
struct FileIdentity {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};

    static FileIdentity Of(const std::string& path)
    {
        struct stat about {};
        FileIdentity identity;
        // stat follows symbolic links, so the identity is that of the target. A folder or a device
        // counts as absent, just like a path that leads nowhere.
        if (stat(path.c_str(), &about) != 0 || !S_ISREG(about.st_mode))
            return identity;
        identity.present = true;
        identity.device = about.st_dev;
        identity.inode = about.st_ino;
        identity.modified = about.st_mtim;
        return identity;
    }
    bool SameFileAs(const FileIdentity& other) const
    {
        // Two absent files are not the same file. SaveAndCheck relies on this: a save to a path
        // that was free before must not look like one that changed nothing.
        return present && other.present && device == other.device && inode == other.inode &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Why a host operation on path failed, in the host's own words (which
// name the file) when it gave them.
std::string HostReason(const std::string& path, const char* failed, int code)
{
    const std::string& host = HostFailureMessage();
    return host.empty() ? path + ": " + failed + " (" + ZarvelStatusText(code) + ")" : host;
}

// A history step's record: the run and the body's answer.
struct BatchHistoryStep : SuspendHistoryData {
    // The record travels through the host as an untyped pointer, so it carries both the run and
    // the function to call on it.
    BatchProcess* run = nullptr;
    int32_t (*body)(void*) = nullptr;
};

SPErr RunHistoryStep(void* data)
{
    auto* step = static_cast<BatchHistoryStep*>(data);
    // The body gets the run as a void pointer and casts it back to BatchProcess. The answer is
    // kept in the record as well as returned to the host.
    step->result = step->body(step->run);
    return step->result;
}

}  // namespace

// The settings are copied, so putting the folders into normal form here does not touch the
// caller's object. PathBelow needs that form later, because a trailing slash would shift the place
// where it cuts the path. The active document is remembered so that the destructor can make it
// active again; -1 means there was none.
BatchProcess::BatchProcess(const BatchSettings& settings, BatchProgress& progress, ProStateData* state)
    : m_settings(settings), m_progress(progress), m_log(*this), m_state(state)
{
    m_settings.NormaliseFolders();
    int id = -1;
    if (GetCurrentDocumentID(id) == 0 && id >= 0)
        m_startDocID = id;
}

BatchProcess::~BatchProcess()
{
    // CloseDocument works on the active document, so the watermark has to be made active first,
    // and if that fails nothing is closed. A watermark document that was already open before the
    // run is left open, since m_watermarkOpened is then false.
    if (m_watermarkOpened && m_watermarkDocID >= 0 && SetCurrentDocumentID(m_watermarkDocID) == 0)
        static_cast<void>(CloseDocument());
    if (m_startDocID >= 0)
        static_cast<void>(SetCurrentDocumentID(m_startDocID));
    // A state passed in by the caller stays the caller's; only the one made in CreateEffectStack
    // is deleted.
    if (m_ownsStack)
        delete m_stack;
}

// Runs the three stages in order: effect stack, watermark, documents. A failing stage ends the
// run, yet the log is still saved and the summary still shown.
int32_t BatchProcess::Apply()
{
    // Registered for as long as the stages run, under the same base-class pointer that
    // ApplyStackOnly hands to BatchApplyStack. The cast matters because a base class can sit at
    // another address than the whole object.
    ZarvelLiveObjects::Add(kKind, static_cast<KVBatchStackSource*>(this));
    int32_t result = Guarded([&] {
        // The status is set before each stage rather than after it, so a stage that returns early
        // or throws leaves the right cause in the log without further code.
        m_log.status = BatchLog::kStackFailed;
        if (const int32_t r = CreateEffectStack(); r != 0)
            return r;
        m_log.status = BatchLog::kWatermarkFailed;
        if (const int32_t r = OpenWatermarkFile(); r != 0)
            return r;
        m_log.status = BatchLog::kOtherError;
        return ApplyStackOnDocuments();
    });
    ZarvelLiveObjects::Remove(kKind, static_cast<KVBatchStackSource*>(this));
    // A cancelled folder run also returns 0, so the status has to be checked too, or the
    // cancellation would be overwritten.
    if (result == 0 && m_log.status != BatchLog::kCancelled)
        m_log.status = BatchLog::kFinished;
    static_cast<void>(m_log.SaveLog());
    m_progress.DoSummaryDialog(m_log);
    return result;
}

// Chooses where the stack comes from: the caller's state if there is one, otherwise the named
// preset. With neither, m_stack stays null and files are only resized, converted, watermarked and
// saved as the settings ask.
int32_t BatchProcess::CreateEffectStack()
{
    if (m_state != nullptr) {
        m_stack = m_state;
        m_ownsStack = false;
    } else if (m_settings.stackType > 0) {
        // The filter loads the preset by its name for each file: a name it
        // could not load fails the run here, before any file is opened.
        if (const int32_t r = CheckStackPreset(); r != 0)
            return r;
        // Only marks that a stack is applied.
        m_stack = new ProStateData();
        m_ownsStack = true;
    }
    return 0;
}

// Checks from the outside in: the folder, then whether the name stays within it, then the file,
// then its contents. Each refusal puts its own sentence in m_log.reason, which is what the user
// gets to read.
int32_t BatchProcess::CheckStackPreset()
{
    std::string folder;
    std::string path;
    if (GetStackPresetFolderPath(folder) != 0) {
        m_log.reason = "The presets folder " + folder + " cannot be made.";
        return ZARVEL_LOGGED(kZarvelMissingFile);
    }
    if (!KVPresetLibrary::StackPresetPath(folder, m_settings.stackPresetName, path)) {
        m_log.reason = "The preset name \"" + m_settings.stackPresetName + "\" leaves the presets folder.";
        return ZARVEL_LOGGED(kZarvelBadArgument);
    }
    if ((FileExists(path) & kZarvelFileIsFile) == 0) {
        m_log.reason = "The preset \"" + m_settings.stackPresetName + "\" is not in the presets folder " + folder + ".";
        return ZARVEL_LOGGED(kZarvelMissingFile);
    }
    // The same check as a preset given on the command line: one that would
    // fail every file is refused before the first.
    std::string bytes;
    std::string problem;
    if (const int read = KVPresetLibrary::ReadPresetFile(path, bytes, problem); read != 0) {
        m_log.reason = "The preset \"" + m_settings.stackPresetName + "\" (" + path + ") cannot be used: " + problem +
                       "; save it again from the Kalvane window, or choose another preset.";
        return read;
    }
    return 0;
}

bool BatchProcess::OutputNameIsValid(const std::string& firstFile)
{
    // Builds the name just as SaveToFolder will, with serial index 0, and tries it against the
    // destination folder. A naming text that cannot form a file name therefore stops the run
    // before the first file is opened.
    std::string name = FileNameOf(firstFile);
    m_settings.ApplyBatchNamings(name, 0);
    std::string path;
    if (MakeItemPath(m_settings.destinationFolder, name + OutputFor(firstFile).extension, path))
        return true;
    m_log.reason = "The output name \"" + name + OutputFor(firstFile).extension +
                   "\" is not a file name: check the texts of the naming elements.";
    ZarvelErrors::LogEntry("BatchProcess> %s\n", m_log.reason.c_str());
    return false;
}

int32_t BatchProcess::OpenWatermarkFile()
{
    // A watermark document is already held; a second call would lose track of it.
    if (m_watermarkDocID >= 0)
        return kFailed;
    if (!m_settings.watermarkEnabled)
        return 0;
    if (const int opened = OpenDocument(m_settings.watermarkFile.c_str()); opened == 0) {
        m_watermarkOpened = true;
    } else {
        const std::string why = HostReason(m_settings.watermarkFile, "cannot be opened", opened);
        // Open already and active: used, and left open at the end.
        std::string activePath;
        // The host may refuse to open a file that is already open. That is accepted only when the
        // active document is this very file, because the code below takes the active document as
        // the watermark.
        if (GetDocumentPath(activePath) != 0 || !SameIgnoringCase(activePath, m_settings.watermarkFile)) {
            m_log.reason = why + "; choose another watermark file, or turn the watermark off";
            return opened;
        }
    }
    int id = -1;
    if (const int r = GetCurrentDocumentID(id); r != 0)
        return r;
    m_watermarkDocID = id;
    double resolution = 0;
    int width = 0;
    int height = 0;
    if (const int r = GetDocumentSize(width, height, resolution); r != 0)
        return r;
    // The size is read once and kept for the whole run; ApplyWatermark needs it to work out how
    // far to move the pasted mark.
    m_watermarkWidth = width;
    m_watermarkHeight = height;
    return 0;
}

int32_t BatchProcess::ApplyStackOnDocuments()
{
    switch (m_settings.sourceType) {
    case BatchSettings::kSourceFolder: return ApplyStackOnFolder();
    case BatchSettings::kSourceOpenDocuments: return ApplyStackOnOpenFiles();
    default: return kFailed;
    }
}

// Gives the format, its one option and the extension together, so the name and the contents of a
// saved file agree. The option is the LZW setting for TIFF and the quality for JPEG. In the
// default case the source's own extension is kept.
BatchProcess::Output BatchProcess::OutputFor(const std::string& path) const
{
    switch (m_settings.fileType) {
    case BatchSettings::kFilePSD: return {kSaveFormatLayered, 0, ".psd"};
    case BatchSettings::kFileTIFF: return {kSaveFormatTIFF, static_cast<unsigned>(m_settings.fileTiffLZW), ".tif"};
    case BatchSettings::kFileJPEG: return {kSaveFormatJPEG, static_cast<unsigned>(m_settings.fileJpegQuality), ".jpg"};
    default: return {kSaveFormatOwn, 0, ExtensionOf(FileNameOf(path))};
    }
}

// Checks both folders, lists the files and takes them one by one. A file that fails does not stop
// the others, and the method still returns 0; what happened to each file is in its own result
// record. A non-zero return means that no file was started.
int32_t BatchProcess::ApplyStackOnFolder()
{
    const std::string source = m_settings.sourceFolder;
    const int sourceBits = source.empty() ? 0 : FileExists(source);
    // The path is put in the log before it is tested, so every refusal below already names the
    // folder concerned. It is cleared once the checks are passed.
    m_log.reason = source;
    if (sourceBits == 0) {
        m_log.status = BatchLog::kSourceMissing;
        return kFailed;
    }
    if (!(sourceBits & kZarvelFileIsFolder) || !(sourceBits & kZarvelFileReadable)) {
        m_log.status = BatchLog::kSourceUnreadable;
        return kFailed;
    }
    if (m_settings.destinationType == BatchSettings::kDestinationFolder) {
        const std::string destination = m_settings.destinationFolder;
        const int bits = destination.empty() ? 0 : FileExists(destination);
        m_log.reason = destination;
        if (bits == 0) {
            m_log.status = BatchLog::kDestinationMissing;
            return kFailed;
        }
        if (!(bits & kZarvelFileIsFolder) || !(bits & kZarvelFileWritable)) {
            m_log.status = BatchLog::kDestinationUnwritable;
            return kFailed;
        }
    }
    // What runs killed while saving left in the folder written into goes
    // before the long work begins.
    ZarvelAtomicFile::RemoveStaleTemporaries(m_settings.destinationType == BatchSettings::kDestinationFolder
                                                 ? m_settings.destinationFolder
                                                 : source);
    std::vector<std::string> paths;
    m_log.reason = source;
    if (!GetFolderContentsFullPathsInNameOrder(source, paths, m_settings.sourceIncludeSubfolders, nullptr)) {
        m_log.status = BatchLog::kSourceMissing;
        return kFailed;
    }
    m_log.reason.clear();
    if (m_settings.destinationType == BatchSettings::kDestinationFolder && !paths.empty() &&
        !OutputNameIsValid(paths.front())) {
        m_log.status = BatchLog::kOtherError;
        return kFailed;
    }
    m_total = static_cast<int32_t>(paths.size());
    m_progress.SetTotal(m_total);
    if (m_total > 0)
        m_progress.StartProgressSession();
    bool cancelled = false;
    int64_t index = 0;
    for (const std::string& path : paths) {
        if (m_cancel)
            break;
        // The methods called for this file write their status and reason through m_result, so it
        // must be set before any of them runs.
        m_result = &m_log.NewResult();
        m_progress.SetDocumentName(FileNameOf(path).c_str());
        // Progress is given as the number of files before this one, which is why m_count goes up
        // only afterwards. A false answer means the user has cancelled.
        if (!m_progress.SetProgress(m_count)) {
            cancelled = true;
            break;
        }
        ++m_count;
        m_result->source = path;
        const int32_t r = ProcessFolderFile(path, index);
        if (r == 0) {
            ++m_success;
            // Success is written last, over whatever status the steps left behind.
            m_result->status = kOk;
        } else if (r == kHostCancelled && !m_cancel) {
            // With m_cancel unset, the cancellation came from a host step and ends the loop here.
            // A cancelled naming conflict sets m_cancel, and the loop then stops at the top of its
            // next turn.
            m_result->status = kCancelled;
            cancelled = true;
            break;
        }
        // Goes up for failed files too, so serial numbers follow the place in the folder: with a
        // start of 0001 the third file gets 0003 even if the second could not be opened.
        ++index;
    }
    m_result = nullptr;
    if (cancelled)
        m_log.status = BatchLog::kCancelled;
    m_progress.EndProgressSession();
    return 0;
}

// Opens, applies the stack, saves and closes one file. Once the file is open, every path reaches
// CloseDocument, so a failed step does not leave documents piling up in the host.
int32_t BatchProcess::ProcessFolderFile(const std::string& path, int64_t index)
{
    if (const int opened = OpenDocument(path.c_str()); opened != 0) {
        m_result->status = kOpenFailed;
        m_result->reason = HostReason(path, "cannot be opened", opened) +
                           "; the file was skipped and left as it is (remove it from the source folder, or mend it "
                           "and run the batch again)";
        return kFailed;
    }
    double resolution = 0;
    // The size is taken before any change, because both resize steps work from the original. If it
    // cannot be read it becomes 0 x 0, which ApplyResizeOptions refuses when a resize is wanted.
    if (GetDocumentSize(m_originalWidth, m_originalHeight, resolution) != 0)
        m_originalWidth = m_originalHeight = 0;
    int32_t r = ApplyStackOnCurrentDocument(false);
    if (r == 0) {
        if (m_settings.destinationType == BatchSettings::kDestinationSaveAndClose) {
            // Here the source file itself is the target, in its own format; naming, resizing and
            // watermark belong to the other branch.
            r = SaveAndCheck(path, kSaveFormatOwn, 0, kSaveFlagsHostDefaults, kSaveFailed);
        } else {
            std::string name;
            r = SaveToFolder(path, index, name);
            // The extra JPEG is made from the same open document after the main save. It takes the
            // name that save settled on, so a file renamed to "x.1" gets a JPEG with the same
            // number.
            if (r == 0 && m_settings.jpegSaveAdditional)
                r = SaveAdditionalJpeg(path, name);
        }
    }
    static_cast<void>(CloseDocument());
    return r;
}

// Works out the final path first and changes the document only afterwards, so a bad name or a
// cancelled conflict costs no resize. On success, name holds the base name really used, without
// extension.
int32_t BatchProcess::SaveToFolder(const std::string& path, int64_t index, std::string& name)
{
    const Output output = OutputFor(path);
    std::string folder = m_settings.destinationFolder;
    if (m_settings.destinationMatchSubfolders && !MatchSubfolders(path, folder)) {
        m_result->status = kSaveFailed;
        return kFailed;
    }
    name = FileNameOf(path);
    m_settings.ApplyBatchNamings(name, index);
    int32_t r = 0;
    std::string destination;
    // The output name comes from the settings' naming texts: it must name
    // a file directly in the destination folder.
    if (!MakeItemPath(folder, name + output.extension, destination)) {
        m_result->status = kSaveFailed;
        return kFailed;
    }
    if (FileExists(destination) != 0 && !SettleConflict(folder, name, output.extension, r)) {
        m_result->destination = destination;
        if (r != kHostCancelled)
            m_result->status = kSaveFailed;
        return r;
    }
    // Put together again because SettleConflict may have given name a number.
    destination = folder + "/" + name + output.extension;
    m_result->destination = destination;
    // Resizing has to come before the watermark: ApplyWatermark places the mark by the document's
    // current size and does not scale it.
    if ((r = ApplyResizeOptions(m_settings.fileOptions, false)) != 0)
        return r;
    // This condition and the one in SaveAdditionalJpeg exclude each other through
    // watermarkJpegOnly, so the mark is pasted at most once per file even though both saves use
    // the same document.
    if (m_settings.watermarkEnabled && !m_settings.watermarkJpegOnly && (r = ApplyWatermark()) != 0)
        return r;
    unsigned flags = m_settings.fileFlattenLayers ? 0u : kFlagKeepLayers;
    if (m_settings.fileOptions.embedProfile)
        flags |= kFlagEmbedProfile;
    return SaveAndCheck(destination, output.format, output.option, flags, kSaveFailed);
}

bool BatchProcess::SettleConflict(const std::string& folder, std::string& name, const std::string& extension,
                                  int32_t& r)
{
    // True means the save may go on with name as it now stands; false means r holds the code to
    // return. An "all" answer is remembered in a member, so the dialog is not shown again during
    // the run.
    bool rename = false;
    if (m_overwriteAll)
        rename = m_renameAll;
    else if (m_renameAll)
        rename = true;
    else {
        switch (m_progress.DoNamingConflictDialog((folder + "/" + name + extension).c_str())) {
        case BatchProgress::kRename: rename = true; break;
        case BatchProgress::kRenameAll: m_renameAll = rename = true; break;
        case BatchProgress::kOverwrite: break;
        case BatchProgress::kOverwriteAll: m_overwriteAll = true; break;
        // Any other answer counts as cancel, for this file and for the rest of the run.
        default: m_cancel = true; r = kHostCancelled; return false;
        }
    }
    if (rename && !CreateUniqueFileName(folder, name, extension)) {
        ZarvelErrors::LogEntry("BatchProcess> no free numbered name for %s in %s\n", name.c_str(), folder.c_str());
        r = kFailed;
        return false;
    }
    return true;
}

int32_t BatchProcess::SaveAdditionalJpeg(const std::string& path, const std::string& name)
{
    // The JPEG folder is made before any subfolder, since MatchSubfolders creates its folders one
    // level at a time below an existing one. With matching on, destination /out and source
    // /in/a/x.psd lead to /out/JPEG/a/x.jpg.
    std::string folder = m_settings.destinationFolder + "/JPEG";
    if ((FileExists(folder) & kZarvelFileIsFolder) == 0 && CreateFolder(folder) != 0) {
        m_result->status = kJpegSaveFailed;
        return kFailed;
    }
    std::string jpeg;
    if ((m_settings.destinationMatchSubfolders && !MatchSubfolders(path, folder)) ||
        !MakeItemPath(folder, name + ".jpg", jpeg)) {
        m_result->status = kJpegSaveFailed;
        return kFailed;
    }
    m_result->jpeg = jpeg;
    // Sizes are again worked out from the original, not from what the main save left. For a 4000
    // pixel wide source with 50 percent for files and 25 percent for JPEGs, the JPEG is 1000
    // pixels wide, not 500.
    int32_t r = ApplyResizeOptions(m_settings.jpegOptions, true);
    if (r != 0)
        return r;
    if (m_settings.watermarkEnabled && m_settings.watermarkJpegOnly && (r = ApplyWatermark()) != 0)
        return r;
    const unsigned flags = m_settings.jpegOptions.embedProfile ? kFlagEmbedProfile : 0u;
    return SaveAndCheck(jpeg, kSaveFormatJPEG, static_cast<unsigned>(m_settings.jpegJpegQuality), flags,
                        kJpegSaveFailed);
}

int32_t BatchProcess::SaveAndCheck(const std::string& path, unsigned format, unsigned option, unsigned flags,
                                   int32_t failedStatus)
{
    constexpr const char* kNothingChanged = "; the source file is unchanged";
    // Must be taken before the save; afterwards there is nothing left to compare with.
    const FileIdentity before = FileIdentity::Of(path);
    if (const int saved = SaveDocument(path.c_str(), format, option, flags); saved != 0) {
        m_result->status = failedStatus;
        m_result->reason = HostReason(path, "cannot be saved", saved) + kNothingChanged;
        return saved;
    }
    // Judged by the file, not by the clock: a save that answers 0 must
    // leave a file there that is not the one that was there before.
    const FileIdentity after = FileIdentity::Of(path);
    // A replaced file shows a new inode and one written in place a new modification time. If
    // neither differs, nothing was written, whatever the host answered.
    if (!after.present || after.SameFileAs(before)) {
        m_result->status = failedStatus;
        m_result->reason = path + ": the host answered the save but wrote no new file" + kNothingChanged;
        ZarvelErrors::LogEntry("BatchProcess> %s\n", m_result->reason.c_str());
        return kFailed;
    }
    return 0;
}

// Works on the documents open in the host and neither saves nor closes them.
int32_t BatchProcess::ApplyStackOnOpenFiles()
{
    std::vector<int> documents;
    int count = 0;
    static_cast<void>(GetDocumentCount(count));
    for (int i = 1; i <= count; ++i) {
        int id = -1;
        // Host positions start at 1. The ids are collected before the work starts, and the
        // watermark document is left out so that it is not treated as a picture to be processed.
        if (GetDocumentID(i, id) == 0 && id != m_watermarkDocID)
            documents.push_back(id);
    }
    m_total = static_cast<int32_t>(documents.size());
    m_progress.SetTotal(m_total);
    if (m_total > 0)
        m_progress.StartProgressSession();
    int32_t r = 0;
    for (const int id : documents) {
        m_result = &m_log.NewResult();
        if (!m_progress.SetProgress(m_count)) {
            m_log.status = BatchLog::kCancelled;
            break;
        }
        ++m_count;
        // A document that cannot be made active is skipped; its record keeps the status it was
        // created with.
        if (SetCurrentDocumentID(id) != 0)
            continue;
        static_cast<void>(GetDocumentName(m_result->source));
        m_progress.SetDocumentName(m_result->source.c_str());
        r = ApplyStackOnCurrentDocument(true);
        if (r == 0) {
            ++m_success;
            m_result->status = kOk;
        } else if (r == kHostCancelled) {
            m_result->status = kCancelled;
            m_log.status = BatchLog::kCancelled;
            break;
        }
    }
    m_result = nullptr;
    m_progress.EndProgressSession();
    return r;
}

// Runs the changes to the active document as one history step. Open documents get the stack and
// the watermark together; for folder files the watermark waits for the saving steps, as it may be
// meant for the JPEG only or must follow a resize.
int32_t BatchProcess::ApplyStackOnCurrentDocument(bool withWatermark)
{
    if (!withWatermark) {
        if (m_stack == nullptr)
            return 0;
        unsigned mode = 0;
        static_cast<void>(GetDocumentMode(mode));
        // If the mode cannot be read it stays 0, which matches neither value, so the document is
        // refused.
        if (mode != kModeRGB8 && mode != kModeRGB16) {
            m_result->status = kUnsupportedMode;
            return kFailed;
        }
    } else if (m_stack == nullptr && m_watermarkDocID < 0) {
        // With neither stack nor watermark there is nothing to do, and no empty history step is
        // made.
        return 0;
    }
    BatchHistoryStep step;
    step.run = this;
    step.body = withWatermark ? &ApplyStackAndWatermark : &ApplyStackOnly;
    const int32_t r = SuspendHistory(&RunHistoryStep, &step);
    // Written only while the status is still the general kError, so a more exact one such as
    // kWatermarkFailed survives.
    if (r != 0 && m_result->status == kError)
        m_result->status = kEffectsFailed;
    return r;
}

// Static because it is called through a plain function pointer; the run arrives as the argument.
// Without a stack it succeeds at once, so ApplyStackAndWatermark can still go on to the watermark.
int32_t BatchProcess::ApplyStackOnly(void* batchProcess)
{
    auto* run = static_cast<BatchProcess*>(batchProcess);
    if (run == nullptr || run->m_stack == nullptr)
        return 0;
    return Guarded([&] {
        // A named local, so it stays alive until BatchApplyStack has returned.
        const HiddenLayerSolver solver;
        if (solver.Result() != 0)
            return ZARVEL_LOGGED(solver.Result());
        if (const int32_t r = RasterIfTextLayer(); r != 0)
            return ZARVEL_LOGGED(r);
        return BatchApplyStack(static_cast<KVBatchStackSource*>(run));
    });
}

int32_t BatchProcess::ApplyStackAndWatermark(void* batchProcess)
{
    auto* run = static_cast<BatchProcess*>(batchProcess);
    if (run == nullptr)
        return 0;
    if (const int32_t r = RasterIfTextLayer(); r != 0)
        return ZARVEL_LOGGED(r);
    // The stack goes first, so that the effects work on the picture before the mark is pasted over
    // it.
    if (const int32_t r = ApplyStackOnly(run); r != 0)
        return r;
    return run->ApplyWatermark();
}

void BatchProcess::ResizedSize(const BatchSettings::ResizeOptions& options, int32_t width, int32_t height,
                               int32_t& newWidth, int32_t& newHeight)
{
    double w = 0;
    double h = 0;
    if (options.sizeUnit == BatchSettings::ResizeOptions::kPercent) {
        w = double(width) * options.percent / 100.0;
        h = double(height) * options.percent / 100.0;
    } else {
        // The smaller ratio wins, so the picture fits the box and keeps its proportions. 6000 x
        // 4000 into 1500 x 1500 gives ratios of 0.25 and 0.375, hence 1500 x 1000. Smaller
        // pictures are enlarged by the same rule.
        const double s = std::min(double(options.width) / width, double(options.height) / height);
        w = width * s;
        h = height * s;
    }
    // Rounds to the nearest pixel: 50 percent of 4001 is 2000.5, which becomes 2001.
    newWidth = static_cast<int32_t>(w + 0.5);
    newHeight = static_cast<int32_t>(h + 0.5);
}

int32_t BatchProcess::ApplyResizeOptions(const BatchSettings::ResizeOptions& options, bool forJpeg)
{
    if (options.resizeToFit) {
        // Set before the step, as in Apply, so that a plain return on failure already carries the
        // right status. The end of the method puts back kError, leaving the next step free to
        // record its own cause.
        m_result->status = forJpeg ? kJpegResizeFailed : kResizeFailed;
        if (m_originalWidth <= 0 || m_originalHeight <= 0)
            return kFailed;
        int32_t width = 0;
        int32_t height = 0;
        ResizedSize(options, m_originalWidth, m_originalHeight, width, height);
        if (const int r = ResizeDocument(width, height, options.resolution); r != 0)
            return r;
    }
    if (options.convertProfile && !options.profileName.empty()) {
        m_result->status = forJpeg ? kJpegConvertFailed : kConvertFailed;
        if (const int r = ConvertToICCProfile(options.profileName.c_str()); r != 0)
            return r;
    }
    m_result->status = kError;
    return 0;
}

void BatchProcess::WatermarkOffset(int32_t position, int32_t width, int32_t height, int32_t markWidth,
                                   int32_t markHeight, int32_t& dx, int32_t& dy)
{
    // The offsets assume that the pasted mark lies in the centre, with dx0 and dy0 as its margins.
    // For a width of 1000 and a mark of 200, dx0 is 400: left moves by -400, right by 1000 - 400 -
    // 200 = 400. For a width of 1001 the half pixel is dropped from dx0, and right moves by 401 so
    // the mark still meets the edge.
    const int32_t dx0 = (width - markWidth) / 2;
    const int32_t dy0 = (height - markHeight) / 2;
    const bool right = position == 1 || position == 4;
    const bool bottom = position == 3 || position == 4;
    // Any position other than the four corners leaves the mark where it was pasted.
    const bool corner = position == 0 || position == 1 || position == 3 || position == 4;
    dx = !corner ? 0 : right ? (width - dx0) - markWidth : -dx0;
    dy = !corner ? 0 : bottom ? (height - dy0) - markHeight : -dy0;
}

// Copies the watermark through the clipboard into the active document and moves it to its corner.
// Without a watermark document it succeeds and does nothing.
int32_t BatchProcess::ApplyWatermark()
{
    if (m_watermarkDocID < 0)
        return 0;
    int active = -1;
    bool backInPlace = true;
    const int32_t r = Guarded([&] {
        // Turns every non-zero host code into a throw, which Guarded catches; the first failure
        // thus skips the remaining steps.
        const auto check = [](int code) {
            if (code != 0)
                throw code;
        };
        check(GetCurrentDocumentID(active));
        // Cleared before the switch, so a failure at any point while the watermark may be active
        // makes the code below bring the working document back. Without that, later steps would
        // save or close the watermark instead.
        backInPlace = false;
        check(SetCurrentDocumentID(m_watermarkDocID));
        check(SelectAll());
        check(CopyImage());
        check(SelectNone());
        check(SetCurrentDocumentID(active));
        backInPlace = true;
        check(PasteImage());
        check(SetLayerName(kWatermarkLayerName, -1));
        if (m_settings.watermarkPosition != 2) {
            int width = 0;
            int height = 0;
            double resolution = 0;
            check(GetDocumentSize(width, height, resolution));
            int32_t dx = 0;
            int32_t dy = 0;
            WatermarkOffset(m_settings.watermarkPosition, width, height, m_watermarkWidth, m_watermarkHeight, dx, dy);
            check(MoveLayer(dx, dy));
        }
        return 0;
    });
    if (r != 0) {
        if (!backInPlace && active >= 0)
            static_cast<void>(SetCurrentDocumentID(active));
        if (m_result != nullptr)
            m_result->status = kWatermarkFailed;
    }
    return r;
}

bool BatchProcess::CreateUniqueFileName(const std::string& folder, std::string& name, const std::string& extension)
{
    for (int n = 1; n <= kMaxUniqueNames; ++n) {
        // The number goes between name and extension: "x" with ".jpg" gives x.1.jpg, then x.2.jpg.
        // The name changes only when a free one is found, so the caller can still log the
        // original.
        const std::string candidate = name + "." + std::to_string(n);
        if (FileExists(folder + "/" + candidate + extension) == 0) {
            name = candidate;
            return true;
        }
    }
    return false;
}

bool BatchProcess::MatchSubfolders(const std::string& sourceFile, std::string& folder) const
{
    // Rebuilds under folder the levels that lie between the source folder and the file, creating
    // those that are missing. A file directly in the source folder needs none, and one outside it
    // comes back from PathBelow unchanged; both leave folder as it was.
    const std::string below = BatchSettings::PathBelow(m_settings.sourceFolder, sourceFile);
    if (below == sourceFile)
        return true;
    const size_t last = below.rfind('/');
    if (last == std::string::npos)
        return true;
    size_t start = 0;
    // The part after the last slash is the file name and is not made into a folder. For
    // "a/b/c.jpg" last is 3: the loop takes "a" at 0 and "b" at 2, then start is 4 and it ends.
    while (start <= last) {
        const size_t end = below.find('/', start);
        const std::string component = below.substr(start, end - start);
        std::string next;
        // Each level goes through MakeItemPath and must exist before the next is placed below it.
        if (!MakeItemPath(folder, component, next))
            return false;
        if ((FileExists(next) & kZarvelFileIsFolder) == 0 && CreateFolder(next) != 0)
            return false;
        folder = next;
        start = end + 1;
    }
    return true;
}
