#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ActionDescriptor.h"

// The bytes of a descriptor handle. Big-endian throughout:
//   "KvAD", format version 1, then a body:
//   body  = item count (u32), items
//   item  = key (u32), type (u32), value by type:
//     long i32 | sing f64 | UntF unit u32, f64 | TEXT length u32, bytes (UTF-8, no NUL)
//     bool u8 (0 or 1) | Objc, GlbO class u32, body | enum type u32, value u32
//     #Act class u32, type u32, value u32 | type, GlbC class u32
//     tdta length u32, bytes | comp i64
// Parsing checks every count and length against the bytes that remain,
// limits nesting, and refuses unknown types, duplicate keys and trailing
// bytes, so a hostile handle is refused whole.
class DescriptorCodec {
public:
    static constexpr uint32_t kMagic = 0x4B764144;  // "KvAD"
    static constexpr uint32_t kFormatVersion = 1;
    static constexpr int kMaxDepth = 32;

    // Empty when the descriptor nests deeper than parsing accepts.
    [[nodiscard]] static std::vector<uint8_t> Serialise(const ActionDescriptorRecord& descriptor);

    // kSPNoError with the descriptor, kSPBadParameterError for malformed
    // bytes, kSPOutOfMemoryError.
    [[nodiscard]] static SPErr Parse(const uint8_t* data, size_t size,
                                     std::unique_ptr<ActionDescriptorRecord>& descriptor);
};
