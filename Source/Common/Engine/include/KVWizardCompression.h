#pragma once

#include <functional>
#include <string>

class ZarvelCacheRef;
class ZarvelPSImageCache;

// Makes out a new cache: source with its tonal range compressed at
// strength 0..100. 0 or the library's code.
using KVWizardCompressor = std::function<int(const ZarvelPSImageCache& source, int strength, ZarvelCacheRef& out)>;

// The guided model's one-shot compression through the compression library:
// a copy of the source rendered at the strength asked for. An empty path
// binds the library of the filter bundle.
KVWizardCompressor KVDravikCompressor(std::string libraryPath = {});
