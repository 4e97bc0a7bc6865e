/*
 * Reads eight table files of fixed size into static arrays, then points the global table pairs at
 * those arrays. A file is copied only when its size matches its slot, and the pointers are set
 * only after the last file has been read, so a failed load leaves the pairs as they were.
 * gColorTable[0] serves both as a table and as the flag that IsLoaded tests, which is why a second
 * load returns at once.
 */
#include "KVLookupData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "KVFilterResources.h"
#include "ZarvelErrors.h"
#include "ZarvelFileUtils.h"

const uint8_t* gColorTable[2] = {nullptr, nullptr};
const uint8_t* gContrastTable[2] = {nullptr, nullptr};
const uint8_t* gHighlightTable[2] = {nullptr, nullptr};
const uint8_t* gShadowTable[2] = {nullptr, nullptr};

uint16_t* gColorTable16[2] = {nullptr, nullptr};
uint16_t* gContrastTable16[2] = {nullptr, nullptr};
uint16_t* gHighlightTable16[2] = {nullptr, nullptr};
uint16_t* gShadowTable16[2] = {nullptr, nullptr};

namespace {

// A wide table is 256 x 100 = 25,600 bytes and a narrow one 256 x 50 = 12,800; ReadTable accepts
// no other size.
constexpr size_t kWideBytes = 256 * KVLookupData::kWideTableWidth;
constexpr size_t kNarrowBytes = 256 * KVLookupData::kNarrowTableWidth;

uint8_t sColorUpTable[kWideBytes];
uint8_t sColorDownTable[kWideBytes];
uint8_t sContrastUpTable[kWideBytes];
uint8_t sContrastDownTable[kWideBytes];
uint8_t sHighlightUpTable[kNarrowBytes];
uint8_t sHighlightDownTable[kNarrowBytes];
uint8_t sShadowUpTable[kNarrowBytes];
uint8_t sShadowDownTable[kNarrowBytes];

struct TableSlot {
    uint8_t* storage;
    size_t bytes;
};

// In resource order, ids 130 to 137.
const std::array<TableSlot, KVLookupData::kTableCount> kSlots = {{
    {sColorUpTable, kWideBytes},
    {sColorDownTable, kWideBytes},
    {sContrastUpTable, kWideBytes},
    {sContrastDownTable, kWideBytes},
    {sHighlightUpTable, kNarrowBytes},
    {sHighlightDownTable, kNarrowBytes},
    {sShadowUpTable, kNarrowBytes},
    {sShadowDownTable, kNarrowBytes},
}};

// Reads one table whole into its storage; false when the file is missing
// or its size is not exactly the table's.
bool ReadTable(const std::string& path, const TableSlot& slot)
{
    char* raw = nullptr;
    size_t size = 0;
    if (!LoadFromFile(path, raw, size)) {
        ZarvelErrors::LogEntry("KVLookupData::LoadLookupTables> cannot read %s\n", path.c_str());
        return false;
    }
    // Takes ownership at once, so that the size mismatch return below frees the buffer too.
    const std::unique_ptr<char[]> bytes(raw);
    if (size != slot.bytes) {
        ZarvelErrors::LogEntry("KVLookupData::LoadLookupTables> %s holds %zu bytes, not %zu\n", path.c_str(), size,
                               slot.bytes);
        return false;
    }
    std::copy_n(bytes.get(), slot.bytes, slot.storage);
    return true;
}

void Free16(uint16_t*& table)
{
    // Deleting a null pointer does nothing, and the reset to null makes a repeated call harmless.
    delete[] table;
    table = nullptr;
}

} // namespace

void KVLookupData::LoadLookupTables(const std::string& resourcesFolder)
{
    if (IsLoaded())
        return;
    const std::string folder = resourcesFolder.empty() ? KVFilterResourcesFolder() : resourcesFolder;
    if (folder.empty())
        ZARVEL_THROW(kZarvelInvalidState);
    // File id 130 + i fills slot i, so i = 4 reads 134.bin into sHighlightUpTable. A throw partway
    // leaves earlier slots filled but unpublished; the next call reads them again.
    for (int i = 0; i < kTableCount; ++i) {
        const std::string path = folder + "/VLUT/" + std::to_string(kFirstTableId + i) + ".bin";
        if (!ReadTable(path, kSlots[static_cast<size_t>(i)]))
            ZARVEL_THROW(kZarvelInvalidState);
    }
    gContrastTable[0] = sContrastUpTable;
    gContrastTable[1] = sContrastDownTable;
    gHighlightTable[0] = sHighlightUpTable;
    gHighlightTable[1] = sHighlightDownTable;
    gShadowTable[0] = sShadowUpTable;
    gShadowTable[1] = sShadowDownTable;
    gColorTable[1] = sColorDownTable;
    gColorTable[0] = sColorUpTable;  // last: it marks the tables as loaded
}

void KVLookupData::Dispose16BitLUT()
{
    for (uint16_t** pair : {gColorTable16, gContrastTable16, gHighlightTable16, gShadowTable16}) {
        Free16(pair[0]);
        Free16(pair[1]);
    }
}

void KVLookupData::ResetForTesting()
{
    // The static arrays keep their bytes. Clearing the color pair makes IsLoaded false, so the
    // next load reads the files again.
    for (const uint8_t** pair : {gColorTable, gContrastTable, gHighlightTable, gShadowTable})
        pair[0] = pair[1] = nullptr;
}
