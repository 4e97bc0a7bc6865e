#pragma once

#include <functional>
#include <string>

class ZarvelPSImageCache;

// Makes out a new cache (one reference, the caller's): source with its
// tonal range compressed at strength 0..100. 0 or the library's code.
using KVWizardCompressor = std::function<int(const ZarvelPSImageCache& source, int strength, ZarvelPSImageCache*& out)>;

// The guided model's one-shot compression through the compression library:
// a copy of the source rendered at the strength asked for. An empty path
// binds the library of the filter bundle.
KVWizardCompressor KVDravikCompressor(std::string libraryPath = {});
