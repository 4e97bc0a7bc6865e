#include "KVWizardCompression.h"

#include <memory>

#include "KVDravik.h"
#include "ZarvelPSImageCache.h"

KVWizardCompressor KVDravikCompressor(std::string libraryPath)
{
    return [libraryPath](const ZarvelPSImageCache& source, int strength, ZarvelPSImageCache*& out) {
        out = nullptr;
        auto* copy = new ZarvelPSImageCache(0, true);
        int status = copy->Create(&source, nullptr, 100);
        if (status == 0) {
            std::unique_ptr<KVDravik> binding =
                libraryPath.empty() ? std::make_unique<KVDravik>() : std::make_unique<KVDravik>(libraryPath);
            binding->SetStrength(strength);
            status = binding->ProcessImage(copy);
        }
        if (status != 0) {
            ZarvelPSImageCache::Release(copy);
            return status;
        }
        out = copy;
        return 0;
    };
}
