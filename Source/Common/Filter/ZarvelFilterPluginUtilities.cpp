/*
 * Reads host properties through the filter record and packs the host's version into one number.
 * GetHostVersion asks for the version property through GetProperty or, when KV_APERTURE_BUILD is
 * defined, passes the main bundle's version text to ParseBundleVersion.
 */
#include <cstdlib>

#include "ZarvelBundle.h"
#include "ZarvelPSFilterIO.h"

int ZarvelFilterPluginUtilities::GetProperty(const FilterRecord* record, OSType signature, OSType key,
                                             int32_t index, intptr_t* simpleProperty, Handle* complexProperty)
{
    if (record == nullptr || record->propertyProcs == nullptr || record->propertyProcs->getPropertyProc == nullptr)
        return -1;
    return record->propertyProcs->getPropertyProc(signature, key, index, simpleProperty, complexProperty);
}

// Weighs up to three dotted parts by 100, 10 and 1: "19.1.2" gives 1900 + 10 + 2 = 1912, and "19"
// alone gives 1900. Answers false when the text does not start with a number.
bool ZarvelFilterPluginUtilities::ParseBundleVersion(const char* text, uint32_t& version)
{
    version = 0;
    static constexpr uint32_t kWeights[] = {100, 10, 1};
    bool any = false;
    const char* at = text;
    for (const uint32_t weight : kWeights) {
        char* end = nullptr;
        const unsigned long part = std::strtoul(at, &end, 10);
        if (end == at)
            break;
        any = true;
        // The cap bounds the sum at 111000, so it cannot overflow; strtoul's maximum for a part
        // too large to hold is capped as well.
        version += static_cast<uint32_t>(part > 1000 ? 1000 : part) * weight;
        // Anything but a dot ends the parse, so "19.1b3" counts as 19.1.
        if (*end != '.')
            break;
        at = end + 1;
    }
    return any;
}

int ZarvelFilterPluginUtilities::GetHostVersion(const FilterRecord* record, uint32_t& version)
{
    version = 0;
#ifdef KV_APERTURE_BUILD
    static_cast<void>(record);
    const std::optional<ZarvelBundle> main = ZarvelBundle::Main();
    const std::optional<std::string> text = main ? main->InfoValue(ZarvelBundle::kVersionKey) : std::nullopt;
    if (!text)
        return -1;
    static_cast<void>(ParseBundleVersion(text->c_str(), version));
    return 0;
#else
    intptr_t simple = 0;
    const int status = GetProperty(record, kPropertySignature, kPropertyVersion, 0, &simple, nullptr);
    if (status == 0)
        version = ZarvelPackHostVersionProperty(static_cast<uint32_t>(simple));
    return status;
#endif
}
