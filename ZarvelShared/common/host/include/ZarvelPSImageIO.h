#pragma once

#include "ZarvelExport.h"
#include "ZarvelPluginInterface.h"

class ZarvelPSImageCache;
struct PISelectionParams;

// Moves a whole image between the host document and a cache. Inside a
// filter call the filter record is at hand and the transfer is direct (the
// filter's pixel transfer, installed with SetDirectTransfer). Outside one
// the filter stub's event is played silently with the cache's address in
// its descriptor (GetI or SetI); the host calls the filter, which fills or
// reads the cache through its own record. The play is synchronous and the
// address is valid because both plug-ins live in the host's process. The
// suites come from the basic suite of the running host call
// (ZarvelHostBasicSuite).
class ZARVEL_EXPORT ZarvelPSImageIO {
public:
    // A served GetI answers this so that the host keeps no change.
    static constexpr int kGetImageServed = -28673;

    using DirectRead = int (*)(ZarvelPSImageCache* cache, FilterRecord* record);
    using DirectWrite = int (*)(const ZarvelPSImageCache* cache, FilterRecord* record);
    using DirectSelectionWrite = int (*)(const ZarvelPSImageCache* cache, PISelectionParams* params);
    // The filter's transfer through a filter record; null uninstalls.
    static void SetDirectTransfer(DirectRead read, DirectWrite write);
    // The filter's selection writer through a selection record; null
    // uninstalls.
    static void SetDirectSelectionWrite(DirectSelectionWrite write);

    // Fills the cache with the host's target layer: pixels, selection mask,
    // the layer mask when it is enabled, ICC profile and display table.
    // 0; the host's or the filter's code; 1003 without the means to reach
    // the host; 1001 for an exception. Failures are logged.
    [[nodiscard]] static int GetImageFromPS(ZarvelPSImageCache* cache, FilterRecord* record);
    // Writes the cache's pixels into the host's target layer (the filter
    // takes them only while its image-passing switch is on). 0, the first
    // failing step's code, 1003 without the means, -1 for an exception.
    [[nodiscard]] static int PutImageToPS(const ZarvelPSImageCache* cache, FilterRecord* record);
    // Writes the cache's selection-mask plane as the host's selection:
    // through the selection record when one is given, else by playing the
    // hidden-selection event with the address under SetI. A cache without
    // a mask plane gives 0 and touches nothing. 0, the first failing
    // step's code, 1003 without the means, -1 for an exception; nothing is
    // logged.
    [[nodiscard]] static int PutSelectionToPS(const ZarvelPSImageCache* cache, PISelectionParams* params);
};
