// A test filter: inverts its image through advanceState in 128 x 128
// tiles. It reads its descriptor: "Cont" true works one tile per continue
// selector (otherwise every tile inside start), "Fail" n answers -128 at
// selector n, "Amnt" is handed back. At finish it leaves a descriptor with
// the selectors it saw ("Slct", e.g. "1235") and "Amnt".

#include <string>

#include "ZarvelPluginInterface.h"

// Keeps its state between selector calls in one static Settings, which the parameters selector
// resets and the finish selector writes out. A tile goes through two steps: RequestTile puts its
// rectangle and planes into the record, the host then supplies the buffers, and InvertTile fills
// the output. Start does this in a loop with advanceState, or requests the first tile and leaves
// the rest to Continue. An empty request ends the work. InvertTile must run before the next
// RequestTile, because it takes the tile's size from outRect.
extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, FilterRecord* record,
                                                                  intptr_t* data, int16_t* result);

namespace {

constexpr int32_t kTile = 128;
constexpr DescriptorKeyID keyContinue = ZarvelFourCC("Cont");
constexpr DescriptorKeyID keyFail = ZarvelFourCC("Fail");
constexpr DescriptorKeyID keyAmount = ZarvelFourCC("Amnt");
constexpr DescriptorKeyID keySelectors = ZarvelFourCC("Slct");

struct Settings {
    bool perContinue = false;
    // The default -1 matches none of the selectors the host sends, so no call fails unless the
    // descriptor asks for it.
    int32_t failAt = -1;
    int32_t amount = 0;
    std::string seen;
    int32_t tile = 0;  // index of the tile being worked
};

Settings sSettings;

const PSActionDescriptorProcs* Descriptors(FilterRecord* record)
{
    const void* suite = nullptr;
    if (!record->sSPBasic ||
        record->sSPBasic->AcquireSuite(kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion, &suite) != 0)
        return nullptr;
    return static_cast<const PSActionDescriptorProcs*>(suite);
}

void ReadSettings(FilterRecord* record)
{
    // Resetting first means that a missing suite or descriptor leaves the defaults, not the values
    // of an earlier run.
    sSettings = Settings{};
    const PSActionDescriptorProcs* d = Descriptors(record);
    PIDescriptorParameters* p = record->descriptorParameters;
    PIActionDescriptor descriptor = nullptr;
    if (!d || !p || !p->descriptor || d->HandleToDescriptor(p->descriptor, &descriptor) != 0)
        return;
    Boolean flag = 0;
    if (d->GetBoolean(descriptor, keyContinue, &flag) == 0)
        sSettings.perContinue = flag != 0;
    static_cast<void>(d->GetInteger(descriptor, keyFail, &sSettings.failAt));
    static_cast<void>(d->GetInteger(descriptor, keyAmount, &sSettings.amount));
    d->Free(descriptor);
}

void WriteSettings(FilterRecord* record)
{
    const PSActionDescriptorProcs* d = Descriptors(record);
    PIDescriptorParameters* p = record->descriptorParameters;
    PIActionDescriptor descriptor = nullptr;
    if (!d || !p || d->Make(&descriptor) != 0)
        return;
    static_cast<void>(d->PutString(descriptor, keySelectors, sSettings.seen.c_str()));
    static_cast<void>(d->PutInteger(descriptor, keyAmount, sSettings.amount));
    Handle h = nullptr;
    // The old handle is disposed of only once the new one exists; if AsHandle fails, the record
    // keeps the descriptor it had.
    if (d->AsHandle(descriptor, &h) == 0) {
        record->handleProcs->disposeProc(p->descriptor);
        p->descriptor = h;
    }
    d->Free(descriptor);
}

int32_t TileCount(const FilterRecord* r)
{
    // Rounds up: a width of 300 gives 427 / 128 = 3 tiles, 128 gives 1 and 0 gives 0.
    const int32_t across = (r->filterRect.right - r->filterRect.left + kTile - 1) / kTile;
    const int32_t down = (r->filterRect.bottom - r->filterRect.top + kTile - 1) / kTile;
    return across * down;
}

// Asks for tile i (none past the last).
void RequestTile(FilterRecord* r, int32_t i)
{
    const int32_t across = (r->filterRect.right - r->filterRect.left + kTile - 1) / kTile;
    VRect tile{0, 0, 0, 0};
    // Tiles count row by row: with 3 across, tile 4 is row 1, column 1. An empty filterRect has no
    // tiles, so the division by across is never reached with 0. Edge tiles are clipped: at width
    // 300 the third spans 256 to 300.
    if (i < TileCount(r)) {
        tile.top = r->filterRect.top + (i / across) * kTile;
        tile.left = r->filterRect.left + (i % across) * kTile;
        tile.bottom = tile.top + kTile < r->filterRect.bottom ? tile.top + kTile : r->filterRect.bottom;
        tile.right = tile.left + kTile < r->filterRect.right ? tile.left + kTile : r->filterRect.right;
    }
    r->inRect = r->outRect = tile;
    r->inLoPlane = r->outLoPlane = 0;
    r->inHiPlane = r->outHiPlane = r->planes - 1;
}

void InvertTile(const FilterRecord* r)
{
    const int32_t rows = r->outRect.bottom - r->outRect.top;
    const int32_t samples = (r->outRect.right - r->outRect.left) * r->planes;
    for (int32_t y = 0; y < rows; ++y) {
        const auto* in = static_cast<const uint8_t*>(r->inData) + static_cast<intptr_t>(y) * r->inRowBytes;
        auto* out = static_cast<uint8_t*>(r->outData) + static_cast<intptr_t>(y) * r->outRowBytes;
        for (int32_t i = 0; i < samples; ++i) {
            if (r->depth == 16) {
                const uint16_t v = reinterpret_cast<const uint16_t*>(in)[i];
                // Host samples run from 0 to 32768, so 0 and 32768 swap. A larger value gives 0,
                // since 32768 - 33000 would wrap round to 65304.
                reinterpret_cast<uint16_t*>(out)[i] = static_cast<uint16_t>(v >= 32768 ? 0 : 32768 - v);
            } else {
                out[i] = static_cast<uint8_t>(255 - in[i]);
            }
        }
    }
}

int16_t Start(FilterRecord* r)
{
    sSettings.tile = 0;
    RequestTile(r, 0);
    if (sSettings.perContinue)
        return 0;
    const int32_t tiles = TileCount(r);
    for (int32_t i = 0; i < tiles; ++i) {
        RequestTile(r, i);
        // Fetches the tile just requested and hands the previous tile's output back to the host.
        if (const OSErr e = r->advanceState())
            return e;
        if (r->abortProc())
            return kUserCanceledErr;
        InvertTile(r);
        r->progressProc(i + 1, tiles);
    }
    // The empty request past the last tile tells the host that no continue selector is needed.
    RequestTile(r, tiles);
    return 0;
}

int16_t Continue(FilterRecord* r)
{
    if (r->abortProc())
        return kUserCanceledErr;
    InvertTile(r);
    RequestTile(r, ++sSettings.tile);
    return 0;
}

}  // namespace

void PluginMain(int16_t selector, FilterRecord* record, intptr_t*, int16_t* result)
{
    if (!record || !result)
        return;
    if (selector == kFilterSelectorParameters)
        ReadSettings(record);
    // Has to follow ReadSettings, whose reset would wipe the digit. A selector that is about to
    // fail is noted too.
    sSettings.seen += static_cast<char>('0' + selector);
    if (selector == sSettings.failAt) {
        *result = kUserCanceledErr;
        return;
    }
    switch (selector) {
    case kFilterSelectorStart: *result = Start(record); break;
    case kFilterSelectorContinue: *result = Continue(record); break;
    case kFilterSelectorFinish: WriteSettings(record); *result = 0; break;
    default: *result = 0; break;
    }
}
