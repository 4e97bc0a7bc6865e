#pragma once

#include <string>

#include "KVWizardDialogModel.h"

// The guided model's one-shot compression through the compression library:
// a copy of the source rendered at the strength asked for. An empty path
// binds the library of the filter bundle.
KVWizardDialogModel::Compressor KVDravikCompressor(std::string libraryPath = {});
