#pragma once

#include <cstdint>
#include <string>

// The eight adjustment lookup tables. Each is row-major: one row per input
// level 0..255, one column per amount 1..width; entry [level * width +
// amount - 1] is the output level. Amount 0 means no change and callers skip
// the lookup. Up tables serve positive settings, down tables negative ones.
//
// Loaded once per process into static storage and published through the
// global pairs below (element 0 up, element 1 down); they stay null until a
// load succeeds, and then for the rest of the process.
extern const uint8_t* gColorTable[2];
extern const uint8_t* gContrastTable[2];
extern const uint8_t* gHighlightTable[2];
extern const uint8_t* gShadowTable[2];

// Declared for 16-bit data but never filled: 16-bit pixels index the 8-bit
// tables.
extern uint16_t* gColorTable16[2];
extern uint16_t* gContrastTable16[2];
extern uint16_t* gHighlightTable16[2];
extern uint16_t* gShadowTable16[2];

class KVLookupData {
public:
    static constexpr int kWideTableWidth = 100;   // colour and contrast
    static constexpr int kNarrowTableWidth = 50;  // highlight and shadow
    static constexpr int kFirstTableId = 130;
    static constexpr int kTableCount = 8;

    // Loads the tables from "<resources>/VLUT/<id>.bin" unless they are
    // loaded. An empty folder means the filter bundle's resources. A missing
    // table or one of the wrong size is logged and thrown as 1006; nothing
    // is published then, so the next call tries again.
    static void LoadLookupTables(const std::string& resourcesFolder = {});
    static bool IsLoaded() { return gColorTable[0] != nullptr; }
    // The tables live for the process; nothing to release.
    static void DisposeLoopkupTables() {}
    static void Dispose16BitLUT();

    // Forgets the published tables, so that a test can load again.
    static void ResetForTesting();

    static int TableWidth(int id) { return id < 134 ? kWideTableWidth : kNarrowTableWidth; }
};
