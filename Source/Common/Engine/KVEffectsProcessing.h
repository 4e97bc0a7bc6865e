#pragma once

#include <array>
#include <cstdint>

#include "KVEffectsColourPass.h"
#include "KVEffectsDetailPass.h"

// Everything a render does to the pixels, as the passes read it: the effect
// image (the unedited image, or its compression at a strength), the three
// map tables and the punch table by content (the identity where a table is
// not applied) and the effective settings of the colour and detail passes.
// Renders of one image differ only where their records differ, so processed
// tiles stay valid exactly as long as the record stays the same; the
// default record changes nothing.
struct KVEffectsProcessing {
    using Table = std::array<uint8_t, 256>;
    static constexpr Table kIdentity = [] {
        Table table{};
        for (int i = 0; i < 256; ++i)
            table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        return table;
    }();

    bool compressed = false;
    int compressionStrength = 0;  // 0 unless compressed
    std::array<Table, 3> map{kIdentity, kIdentity, kIdentity};
    Table punch = kIdentity;
    KVEffectsColourSettings colour;  // without table pointers: the tables are above
    KVEffectsDetailSettings detail;

    bool operator==(const KVEffectsProcessing&) const = default;
};
