#pragma once

#include <string>
#include <vector>

#include "ImageIO/ImageLayout.h"
#include "KalvaneCommandLine.h"

// Where each image's result goes, decided for the whole call before
// anything is written, so that a call whose results would overwrite each
// other or an input is refused whole.
struct KalvaneOutput {
    std::string image;
    std::string output;       // empty: the image itself
    bool outputIsNew = false; // a free name chosen here, never written over
    ImageFormat saveAs = ImageFormat::kUnknown;
};

// The outputs of apply, or of edit (which saves over each image); error
// says why the call is refused, and the list is then empty.
std::vector<KalvaneOutput> PlanKalvaneOutputs(const KalvaneCommand& command, std::string& error);

// The folders the outputs are written into, each once.
std::vector<std::string> KalvaneOutputFolders(const std::vector<KalvaneOutput>& outputs);
