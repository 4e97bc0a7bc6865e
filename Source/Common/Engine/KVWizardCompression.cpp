/*
 * Supplies the guided model with a compressor that copies the source and lets the compression
 * library work on the copy.
 */
#include "KVWizardCompression.h"

#include <memory>
#include <utility>

#include "KVDravik.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPSImageCache.h"

KVWizardCompressor KVDravikCompressor(std::string libraryPath)
{
    // The path is captured by value because the function outlives this call; out stays empty
    // unless the copy and the processing both succeed.
    return [libraryPath](const ZarvelPSImageCache& source, int strength, ZarvelCacheRef& out) {
        out.reset();
        ZarvelCacheRef copy = ZarvelCacheRef::Adopt(new ZarvelPSImageCache(0, true));
        int status = copy->Create(&source, nullptr, 100);
        if (status == 0) {
            std::unique_ptr<KVDravik> binding =
                libraryPath.empty() ? std::make_unique<KVDravik>() : std::make_unique<KVDravik>(libraryPath);
            binding->SetStrength(strength);
            status = binding->ProcessImage(copy.get());
        }
        if (status != 0)
            return status;
        out = std::move(copy);
        return 0;
    };
}
