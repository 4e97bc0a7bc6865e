// kalvane: the product's own plug-in host on the command line.

#include <malloc.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ActionDescriptorSuite.h"
#include "HostDocumentSet.h"
#include "HostHandles.h"
#include "HostProgress.h"
#include "ImageEditExports.h"
#include "ImageIO/ImageFile.h"
#include "KalvaneCommandLine.h"
#include "KalvaneEditVersions.h"
#include "KalvaneOutputs.h"
#include "KalvanePlugIns.h"
#include "KalvanePresets.h"
#include "PSEmulator.h"
#include "PSPlugin.h"
#include "ProcessImage.h"
#include "ZarvelAtomicFile.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitMissingPlugIn = 3;
// Blocks from this size up are mapped on their own and go back to the
// system when freed. A fixed threshold also stops the C library from
// raising it after the first free, which would keep every later image
// block in the heap, resident after it is freed.
constexpr int kKalvaneOwnMappingBytes = 1 << 20;
// Images of this many pixels show their load and save progress.
constexpr int64_t kProgressPixels = 4'000'000;
constexpr int32_t kPlayWithDialog = 1;
constexpr int32_t kPlaySilent = 2;

int Complain(const std::string& message, int status)
{
    std::fprintf(stderr, "kalvane: %s\n", message.c_str());
    return status;
}

bool HasDisplay()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return true;
    return false;
}

// Removes what killed runs left in the folders this call writes into,
// before the long work begins.
void SweepStaleTemporaries(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders)
        ZarvelAtomicFile::RemoveStaleTemporaries(folder);
}

// Runs each image in turn; stops at a cancel. The exit status.
int RunImages(const KalvaneCommand& command, const char* preset, int32_t playOption)
{
    std::string refused;
    const std::vector<KalvaneOutput> outputs = PlanKalvaneOutputs(command, refused);
    if (!refused.empty())
        return Complain(refused, kExitUsage);
    SweepStaleTemporaries(KalvaneOutputFolders(outputs));
    int status = 0;
    for (const KalvaneOutput& planned : outputs) {
        ProcessImageRequest request;
        request.imagePath = planned.image;
        request.outputPath = planned.output;
        request.outputIsNew = planned.outputIsNew;
        request.saveAs = planned.saveAs;
        request.automationPath = KalvanePlugIns::BundlePath(KalvanePlugIns::kAutomationBundle);
        request.filterPath = KalvanePlugIns::BundlePath(KalvanePlugIns::kFilterBundle);
        request.playOption = playOption;
        request.progressPixels = kProgressPixels;
        const ProcessImageResult result = ProcessImageWithPreset(request, preset);
        if (result.status == -128)
            return Complain(result.message, HostProgress::CancelExitStatus());
        if (result.status != 0) {
            Complain(result.message, kExitFailed);
            status = kExitFailed;
            continue;
        }
        if (!result.note.empty())
            Complain(result.note, 0);
        std::printf("%s\n", result.writtenPath.c_str());
    }
    return status;
}

// The message for plug-ins the verb needs and lacks; empty when both are
// there.
std::string MissingPlugIns(const char* verbWork)
{
    const std::string missing =
        KalvanePlugIns::Missing({KalvanePlugIns::kFilterBundle, KalvanePlugIns::kAutomationBundle});
    return missing.empty() ? missing : std::string("cannot ") + verbWork + ": " + missing;
}

int Apply(const KalvaneCommand& command)
{
    if (const std::string missing = MissingPlugIns("apply a preset"); !missing.empty())
        return Complain(missing, kExitMissingPlugIn);
    std::string error;
    const std::string preset = ResolveKalvanePreset(command.preset, error);
    if (preset.empty())
        return Complain(error, kExitUsage);
    return RunImages(command, preset.c_str(), kPlaySilent);
}

int Edit(const KalvaneCommand& command)
{
    if (const std::string missing = MissingPlugIns("open the Kalvane windows"); !missing.empty())
        return Complain(missing, kExitMissingPlugIn);
    // Without a display no window can open: say so rather than fail unseen.
    if (!HasDisplay())
        return Complain("edit: no display to show the windows on (DISPLAY and WAYLAND_DISPLAY are not set); "
                        "'kalvane apply' works without one",
                        kExitFailed);
    if (const std::string problem = UseDisplayProfile(command); !problem.empty())
        std::fprintf(stderr, "kalvane: %s\n", problem.c_str());
    if (command.versions)
        return RunEditPlugInOnVersions(command.images);
    return RunImages(command, nullptr, kPlayWithDialog);
}

int Copy(const KalvaneCommand& command)
{
    ProcessImageRequest request;
    request.imagePath = command.images[0];
    request.outputPath = command.images[1];
    request.progressPixels = kProgressPixels;
    if (const std::string unknown = ImageFile::UnknownKindOfName(request.outputPath); !unknown.empty())
        return Complain(unknown, kExitUsage);
    request.saveAs = ImageFile::FormatOfName(request.outputPath);
    if (const std::string kind = ImageFile::NotAFile(request.outputPath); !kind.empty())
        return Complain(request.outputPath + ": is " + kind + "; give the name of the file to write", kExitUsage);
    SweepStaleTemporaries(KalvaneOutputFolders({KalvaneOutput{request.outputPath, {}, false, {}}}));
    const ProcessImageResult result = ProcessImage(request);
    if (result.status != 0)
        return Complain(result.message, result.status == -128 ? HostProgress::CancelExitStatus() : kExitFailed);
    return 0;
}

// The batch entry of the automation bundle, by its symbol.
const PSEntryPoint* BatchEntry(const PSPlugin& plugin)
{
    for (const PSEntryPoint& entry : PSEntryPoint::EntryPointList())
        if (entry.plugin == &plugin && entry.kind == kPluginKindAutomation && entry.symbol == "BatchPluginMain")
            return &entry;
    return nullptr;
}

int Batch(const KalvaneCommand& command)
{
    if (const std::string missing = MissingPlugIns("run a batch"); !missing.empty())
        return Complain(missing, kExitMissingPlugIn);
    const bool withWindow = command.settings.empty();
    // Without a display the batch window cannot open: say so rather than wait.
    if (withWindow && !HasDisplay())
        return Complain("batch: no display to show the batch window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                        "run a saved batch with: kalvane batch SETTINGS.kvbp",
                        kExitFailed);
    struct stat about {};
    if (!withWindow && stat(command.settings.c_str(), &about) != 0)
        return Complain(command.settings + ": no such batch settings file", kExitUsage);
    if (const std::string kind = withWindow ? std::string() : ImageFile::NotAFile(command.settings); !kind.empty())
        return Complain(command.settings + ": is " + kind + ", not a batch settings file", kExitUsage);
    const std::string automationPath = KalvanePlugIns::BundlePath(KalvanePlugIns::kAutomationBundle);
    PSPlugin automation(automationPath.c_str());
    PSPlugin filter(KalvanePlugIns::BundlePath(KalvanePlugIns::kFilterBundle).c_str());
    const PSEntryPoint* entry = BatchEntry(automation);
    if (!entry)
        return Complain(automationPath + " has no batch entry (BatchPluginMain); reinstall the plug-in",
                        kExitMissingPlugIn);
    // The batch opens, works, saves and closes its files in a host of
    // several documents.
    HostDocumentSet documents;
    const PSActionDescriptorProcs& d = ActionDescriptorSuite::Procs();
    PIActionDescriptor descriptor = nullptr;
    if (d.Make(&descriptor) != 0 ||
        (!withWindow && d.PutString(descriptor, ZarvelFourCC("Path"), command.settings.c_str()) != 0))
        return Complain("out of memory", kExitFailed);
    // A saved batch plays silently; the window's batch shows its panels.
    const SPErr ran =
        PSEmulator::CallAutomationEntry(*entry, nullptr, descriptor, withWindow ? kPlayWithDialog : kPlaySilent);
    d.Free(descriptor);
    if (ran == -128 || HostProgress::Cancelled())
        return Complain("the batch was " + HostProgress::CancelReason() + " (its log says which files were done)",
                        HostProgress::CancelExitStatus());
    if (ran != 0)
        return Complain("the batch did not finish as it should (see the lines above and the batch log)",
                        kExitFailed);
    return 0;
}

// Writes text to standard output; a text that cannot be written all (a
// full disk, a closed pipe) is a failure.
int Print(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        return Complain(std::string("cannot write to standard output (") + std::strerror(errno) + ")", kExitFailed);
    return 0;
}

int Run(const std::vector<std::string>& arguments)
{
    const KalvaneCommand command = ParseKalvaneCommand(arguments);
    using Verb = KalvaneCommand::Verb;
    if (!command.error.empty()) {
        std::fprintf(stderr, "kalvane: %s\n%sTry 'kalvane --help' for the verbs and their options.\n",
                     command.error.c_str(), arguments.empty() ? KalvaneUsageText() : "");
        return kExitUsage;
    }
    HostProgress::InstallInterruptHandler();
    switch (command.verb) {
    case Verb::kHelp: return Print(KalvaneHelpText());
    case Verb::kVersion: return Print(std::string("kalvane ") + KALVANE_VERSION + "\n");
    case Verb::kApply: return Apply(command);
    case Verb::kEdit: return Edit(command);
    case Verb::kBatch: return Batch(command);
    case Verb::kCopy: return Copy(command);
    default: return kExitUsage;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    (void)mallopt(M_MMAP_THRESHOLD, kKalvaneOwnMappingBytes);
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        return Complain(std::string("unexpected failure: ") + e.what(), kExitFailed);
    } catch (...) {
        return Complain("unexpected failure", kExitFailed);
    }
}
