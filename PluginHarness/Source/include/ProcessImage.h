#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ImageIO/ImageLayout.h"
#include "ZarvelPluginInterface.h"

// One image file edited inside a fresh emulated host: load the automation
// and filter plug-ins, open the file as the document, run the automation
// entry, and save the result over the file (or to the output path) in
// its own kind. Each run builds and drops its own plug-ins and host.
struct ProcessImageRequest {
    std::string imagePath;
    std::string outputPath;      // empty: the image file itself (through a symbolic link, the file it names)
    // The output is a name the caller chose because nothing was there: it
    // is never written over (taken meanwhile, the next free corrected name
    // is used).
    bool outputIsNew = false;
    std::string automationPath;  // bundle; empty: no plug-ins, a load and save through the host
    std::string filterPath;      // bundle loaded so the automation's event reaches it
    PIActionDescriptor descriptor = nullptr;
    int32_t playOption = 1;       // 1 with the dialog, 2 silent
    int64_t progressPixels = 0;   // images this large show load and save progress
    ImageFormat saveAs = ImageFormat::kUnknown;  // unknown: the image's own kind
};

struct ProcessImageResult {
    int32_t status = 0;  // 0, -128 cancelled, else -1 or the harness's 16-bit code
    std::string message;  // for the user when status is not 0
    std::string writtenPath;  // where a successful run's file went
    // For the user on success: the file was not where it was expected,
    // and what was done instead.
    std::string note;
    // The automation step's result descriptor of a successful run: the
    // settings the filter applied, which a silent run of the same plug-ins
    // replays as they are.
    std::shared_ptr<const ActionDescriptorRecord> settings;
};

ProcessImageResult ProcessImage(const ProcessImageRequest& request);
