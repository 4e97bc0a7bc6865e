#include "ProcessImage.h"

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

ProcessImageResult Failure(int32_t status, std::string message)
{
    ZARVEL_LOG_EVENT(status);
    return {status, std::move(message), nullptr};
}

ProcessImageResult Cancelled(const std::string& image)
{
    return {kCancelled, image + ": cancelled; the file was not changed", nullptr};
}

ProcessImageResult Run(const ProcessImageRequest& request);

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
    return Failure(ran, request.imagePath + ": the automation plug-in failed: " + ZarvelStatusText(ran) + "; " + why +
                            "; the file was not changed");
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
    const std::string& output = request.outputPath.empty() ? request.imagePath : request.outputPath;
    // With no plug-in to run, a copy into another file writes as it reads.
    if (!automation.IsLoaded() && !filter.IsLoaded() && output != request.imagePath) {
        HostDocumentFile::CopyStep failed = HostDocumentFile::CopyStep::kRead;
        const ImageStatus copied = file.Copy(request.imagePath, output, host, request.saveAs, failed);
        if (copied.ok())
            return {};
        if (copied.code() == ImageStatus::kCancelled)
            return Cancelled(failed == HostDocumentFile::CopyStep::kRead ? request.imagePath : output);
        return Failure(kFailed, failed == HostDocumentFile::CopyStep::kRead
                                    ? copied.message()
                                    : copied.message() + "; the original file is unchanged");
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

    if (file.Properties().psdHadLayers && output == request.imagePath)
        return Failure(kFailed, request.imagePath +
                                    ": the document has layers, which saving would flatten; "
                                    "give an output file with -o to keep the original");
    if (ImageStatus saved = file.Save(output, host, request.saveAs); !saved.ok()) {
        if (saved.code() == ImageStatus::kCancelled)
            return Cancelled(output);
        return Failure(kFailed, saved.message() + "; the original file is unchanged");
    }
    return {0, {}, std::move(settings)};
}

}  // namespace
