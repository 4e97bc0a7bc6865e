#include "ProcessImage.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <tuple>

#include "ActionDescriptor.h"
#include "HostDocumentFile.h"
#include "HostProgress.h"
#include "PSEmulator.h"
#include "PSPlugin.h"
#include "ZarvelErrors.h"
#include "ZarvelStatusText.h"

namespace {

constexpr int32_t kFailed = -1;
constexpr int32_t kCancelled = -128;

// A failure met here: logged once, its message with its event line.
ProcessImageResult Failure(int32_t status, std::string message)
{
    // The event line alone would say only "failed": the message says what.
    ZarvelErrors::LogEntry("ProcessImage> %s\n", message.c_str());
    ZARVEL_LOG_EVENT(status);
    return {status, std::move(message), {}, {}, nullptr};
}

// A failure a plug-in met and logged: passed up without logging it again.
ProcessImageResult PassedUp(int32_t status, std::string message)
{
    return {status, std::move(message), {}, {}, nullptr};
}

ProcessImageResult Cancelled(const std::string& image)
{
    return {kCancelled, image + ": " + HostProgress::CancelReason() + "; the file was not changed", {}, {}, nullptr};
}

ProcessImageResult Run(const ProcessImageRequest& request);

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The file a path names at the end of its symbolic links; the path itself
// when it cannot be resolved.
std::string Resolved(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool ReadOnly(const std::string& path)
{
    struct stat about {};
    return stat(path.c_str(), &about) == 0 && S_ISREG(about.st_mode) && (about.st_mode & 0222) == 0;
}

// The names a file has (hard links); 0 when it cannot be looked at.
nlink_t Names(const std::string& path)
{
    struct stat about {};
    return stat(path.c_str(), &about) == 0 && S_ISREG(about.st_mode) ? about.st_nlink : 0;
}

// What the user is told when a guarded save found its place taken.
std::string MovedAsideNote(const ProcessImageRequest& request, bool inPlace, const std::string& written)
{
    if (inPlace)
        return request.imagePath +
               " changed while it was being corrected (another program replaced, rewrote or removed it); "
               "it was left as it is now, and the corrected copy was written to " +
               written;
    return request.outputPath + " was made by another program meanwhile and was left as it is; the corrected copy "
                                "was written to " +
           written;
}

// The kind of a document the product's command declines.
std::string KindOfDocument(int32_t mode)
{
    switch (mode) {
    case kImageModeRGB: return "an RGB image of 8 bits a channel";
    case kImageModeRGB48: return "an RGB image of 16 bits a channel";
    case kImageModeRGB96: return "an RGB image of 32 bits a channel";
    case kImageModeCMYK:
    case kImageModeCMYK64: return "a CMYK image";
    case kImageModeGrayScale:
    case kImageModeGray16:
    case kImageModeGray32: return "a grey-scale image";
    case kImageModeLab:
    case kImageModeLab48: return "a Lab image";
    default: return "an image of mode " + std::to_string(mode);
    }
}

// Why the automation plug-in's run failed, for the user.
ProcessImageResult AutomationFailure(const ProcessImageRequest& request, const PSEmulator& host, SPErr ran)
{
    if (ran == kCancelled)
        return Failure(kFailed, request.imagePath + ": Kalvane corrects RGB images of 8 or 16 bits a channel; this is " +
                                    KindOfDocument(host.Document().mode) + ". The file was not changed");
    std::string why = host.ErrorMessage().empty() ? std::string("see the event log ") + ZarvelErrors::LogPath()
                                                  : host.ErrorMessage();
    return PassedUp(ran, request.imagePath + ": the automation plug-in failed: " + ZarvelStatusText(ran) + "; " + why +
                            "; the file was not changed");
}

// A successful run's result: where the file went, and what the user is
// told when a guarded save found its place taken.
ProcessImageResult Saved(const ProcessImageRequest& request, const std::string& output,
                         const ImageFile::SaveGuard* guard, bool inPlace,
                         std::shared_ptr<const ActionDescriptorRecord> settings)
{
    ProcessImageResult done{0, {}, output, {}, std::move(settings)};
    if (guard && guard->written != output) {
        done.writtenPath = guard->written;
        done.note = MovedAsideNote(request, inPlace, guard->written);
        ZarvelErrors::LogEntry("ProcessImage> %s\n", done.note.c_str());
    }
    return done;
}

}  // namespace

ProcessImageResult ProcessImage(const ProcessImageRequest& request)
{
    // Every size is checked before it is taken; what the system refuses
    // all the same is told with the file's name.
    try {
        return Run(request);
    } catch (const std::bad_alloc&) {
        return Failure(kFailed, request.imagePath + ": there is not enough memory to edit the image; "
                                                    "the file was not changed");
    } catch (const std::exception& e) {
        return Failure(kFailed, request.imagePath + ": unexpected failure (" + e.what() + "); the file was not changed");
    }
}

namespace {

ProcessImageResult Run(const ProcessImageRequest& request)
{
    // The automation plug-in first, then the filter, whose entry its event
    // plays.
    PSPlugin automation;
    PSPlugin filter;
    for (auto [plugin, path, role] : {std::tuple{&automation, &request.automationPath, "automation"},
                                      std::tuple{&filter, &request.filterPath, "filter"}}) {
        if (path->empty())
            continue;
        plugin->Load(path->c_str());
        if (!plugin->IsLoaded())
            return Failure(kFailed, std::string("the ") + role + " plug-in " + *path +
                                        " cannot be loaded (see the event log for the loader's reason)");
    }

    PSEmulator host;
    HostDocumentFile file;
    file.SetProgressThreshold(request.progressPixels);
    const bool inPlace = request.outputPath.empty() || SameFile(request.outputPath, request.imagePath);
    // A symbolic link stays a link: the file it names is replaced.
    const std::string output = inPlace ? Resolved(request.imagePath) : request.outputPath;
    if (inPlace && ReadOnly(request.imagePath))
        return Failure(kFailed, request.imagePath +
                                    ": the file is read-only, so it is not replaced; make it writable first "
                                    "(chmod u+w), or have the corrected copy written to another file");
    // A replacement takes one name only: the file's other names would keep
    // the old photo.
    if (const nlink_t names = Names(request.imagePath); inPlace && names > 1)
        return Failure(kFailed, request.imagePath + ": the file has " + std::to_string(names - 1) +
                                    " other name(s) (hard links), which would keep the old photo, so it is not "
                                    "replaced; have the corrected copy written to another file with -o, or "
                                    "remove the other links first");
    // The file read is replaced only while it is still that file; a name
    // chosen as free only while nothing is there.
    ImageFile::SaveGuard guard;
    guard.namedAfter = request.imagePath;
    ImageFile::SaveGuard* guarded = request.outputIsNew ? &guard : nullptr;
    // With no plug-in to run, a copy into another file writes as it reads.
    if (!automation.IsLoaded() && !filter.IsLoaded() && !inPlace) {
        HostDocumentFile::CopyStep failed = HostDocumentFile::CopyStep::kRead;
        const ImageStatus copied = file.Copy(request.imagePath, output, host, request.saveAs, failed, guarded);
        if (copied.ok())
            return Saved(request, output, guarded, false, nullptr);
        if (copied.code() == ImageStatus::kCancelled)
            return Cancelled(failed == HostDocumentFile::CopyStep::kRead ? request.imagePath : output);
        return Failure(kFailed, failed == HostDocumentFile::CopyStep::kRead
                                    ? copied.message()
                                    : copied.message() + "; the original is unchanged");
    }
    if (ImageStatus loaded = file.Load(request.imagePath, host); !loaded.ok()) {
        if (loaded.code() == ImageStatus::kCancelled)
            return Cancelled(request.imagePath);
        return Failure(kFailed, loaded.message());
    }

    std::shared_ptr<const ActionDescriptorRecord> settings;
    if (const PSEntryPoint* entry = automation.IsLoaded() ? automation.GetEntryPoint(kPluginKindAutomation) : nullptr) {
        PIActionDescriptor stepResult = nullptr;
        const SPErr ran = host.CallAutomationPlugin(*entry, &stepResult, request.descriptor, request.playOption);
        settings.reset(stepResult);
        if (HostProgress::Cancelled() || (ran == kCancelled && request.playOption != kPlayOptionSilent))
            return Cancelled(request.imagePath);
        // A silent run has no one to cancel it but Ctrl-C: -128 is the
        // plug-in declining the document.
        if (ran != 0)
            return AutomationFailure(request, host, ran);
    }
    if (HostProgress::Cancelled())
        return Cancelled(request.imagePath);

    if (file.Properties().psdHadLayers && inPlace)
        return Failure(kFailed, request.imagePath +
                                    ": the document has layers, which saving would flatten; "
                                    "give an output file with -o to keep the original");
    if (inPlace) {
        guard.expected = file.LoadedIdentity();
        // Beside the file itself (a link's may be in another file system).
        guard.namedAfter = output;
        guarded = &guard;
    }
    if (ImageStatus saved = file.Save(output, host, request.saveAs, guarded); !saved.ok()) {
        if (saved.code() == ImageStatus::kCancelled)
            return Cancelled(inPlace ? request.imagePath : output);
        return Failure(kFailed, saved.message() + "; the original is unchanged");
    }
    return Saved(request, output, guarded, inPlace, std::move(settings));
}

}  // namespace
