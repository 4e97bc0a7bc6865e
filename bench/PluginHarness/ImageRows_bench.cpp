// The per-row loops of image-file input and output: 16-bit samples into
// and out of the host's range (6000 RGB pixels a row, as in a 24-megapixel
// photo) and the PackBits code of Photoshop documents.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ImageIO/PackBits.h"
#include "SixteenBitRows.h"

namespace {

constexpr int64_t kRowSamples = 6000 * 3;

// Gives the same scattered samples on each call. The product is formed in 64 bits before the
// shift, and the cast keeps its bits 16 to 31: index 1 gives 40503, index 2 gives 81006 - 65536 =
// 15470.
std::vector<uint16_t> SampleRow()
{
    std::vector<uint16_t> row(kRowSamples);
    for (int64_t i = 0; i < kRowSamples; ++i)
        row[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    return row;
}

void to_host_range_16(benchmark::State& state)
{
    const std::vector<uint16_t> file = SampleRow();
    std::vector<uint16_t> host(kRowSamples);
    std::vector<uint8_t> bits(SixteenBitRows::BitBytes(kRowSamples));
    for (auto _ : state) {
        SixteenBitRows::ToHostRange(file.data(), host.data(), bits.data(), kRowSamples);
        benchmark::DoNotOptimize(host.data());
    }
    // Two bytes a sample, so 36000 bytes an iteration.
    state.SetBytesProcessed(state.iterations() * kRowSamples * 2);
}
BENCHMARK(to_host_range_16);

void to_file_range_16(benchmark::State& state)
{
    const std::vector<uint16_t> file = SampleRow();
    std::vector<uint16_t> host(kRowSamples);
    std::vector<uint8_t> bits(SixteenBitRows::BitBytes(kRowSamples));
    // Run once outside the timed loop, because the way back takes the converted row and its bits
    // as well as the edited samples.
    SixteenBitRows::ToHostRange(file.data(), host.data(), bits.data(), kRowSamples);
    // A copy, so `host` stays as converted: even indexes are halved and odd ones still equal
    // `host`, which makes edited and untouched samples alternate.
    std::vector<uint16_t> changed = host;
    for (int64_t i = 0; i < kRowSamples; i += 2)
        changed[i] = static_cast<uint16_t>(changed[i] / 2);  // half the samples edited
    std::vector<uint16_t> back(kRowSamples);
    for (auto _ : state) {
        SixteenBitRows::ToFileRange(changed.data(), host.data(), bits.data(), back.data(), kRowSamples);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * kRowSamples * 2);
}
BENCHMARK(to_file_range_16);

// A photo-like plane row: runs of equal bytes between noisy stretches.
std::vector<uint8_t> PlaneRow()
{
    std::vector<uint8_t> row(6000);
    // Blocks of 64 bytes alternate: 0 to 63 are noisy, 64 to 127 are all 200. The last block is a
    // run cut to 48 bytes.
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = (i / 64) % 2 ? 200 : static_cast<uint8_t>(i * 2654435761u >> 24);
    return row;
}

void packbits_encode(benchmark::State& state)
{
    const std::vector<uint8_t> row = PlaneRow();
    std::vector<uint8_t> code;
    // Reserved before timing, so growth of the vector up to this size is not measured.
    code.reserve(PackBits::MaxEncodedSize(row.size()));
    for (auto _ : state) {
        code.clear();
        PackBits::Encode(row, code);
        benchmark::DoNotOptimize(code.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row.size()));
}
BENCHMARK(packbits_encode);

void packbits_decode(benchmark::State& state)
{
    const std::vector<uint8_t> row = PlaneRow();
    std::vector<uint8_t> code;
    // Encoded once before the loop, so only decoding is timed.
    PackBits::Encode(row, code);
    std::vector<uint8_t> out(row.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(PackBits::Decode(code, out));
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the 6000 decoded bytes, not the length of the code, so the rate compares with that of
    // encoding.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row.size()));
}
BENCHMARK(packbits_decode);

}  // namespace
