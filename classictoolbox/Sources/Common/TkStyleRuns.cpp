/*
 * Decodes a style resource into runs in one pass, accepting all of it or nothing. The size is
 * checked once against the run count, which lets the loop read fixed offsets without further
 * tests.
 */
#include "TkStyleRuns.h"

namespace {

constexpr size_t kRunBytes = 20;

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

} // namespace

std::optional<std::vector<TkStyleRun>> TkParseStyleRuns(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const size_t count = Word(bytes, 0);
    // Two runs need 2 + 2 * 20 = 42 bytes, the second starting at 22. Bytes beyond the last run
    // are ignored.
    if (count == 0 || bytes.size() < 2 + count * kRunBytes)
        return std::nullopt;
    std::vector<TkStyleRun> runs;
    runs.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 2 + i * kRunBytes;
        TkStyleRun run;
        run.start = (static_cast<uint32_t>(Word(bytes, at)) << 16) | Word(bytes, at + 2);
        run.family = static_cast<int16_t>(Word(bytes, at + 8));
        run.face = bytes[at + 10];
        run.size = static_cast<int16_t>(Word(bytes, at + 12));
        run.red = Word(bytes, at + 14);
        run.green = Word(bytes, at + 16);
        run.blue = Word(bytes, at + 18);
        // Equal starts pass; a start that falls rejects the whole list, since callers take a run's
        // end from the next run's start.
        if (!runs.empty() && run.start < runs.back().start)
            return std::nullopt;
        runs.push_back(run);
    }
    return runs;
}
