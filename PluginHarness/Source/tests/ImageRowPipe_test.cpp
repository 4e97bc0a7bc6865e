// The pipe between a reader and a writer on two threads: the writer gets
// each row only once the reader finished it, and the last row only once
// the whole read succeeded; either side stopping ends the other.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ImageIO/ImageBuffer.h"
#include "ImageRowPipe.h"

namespace {

constexpr int32_t kPipedRows = 2000;
constexpr int32_t kPipedWidth = 16;

// A reader's target that counts the rows it was told are finished.
class CountingRowTarget final : public ImageRowTarget {
public:
    ImageStatus Begin(const ImageLayout& layout, const ImageProperties& properties, int64_t readerBytes) override
    {
        return m_image.Begin(layout, properties, readerBytes);
    }
    uint8_t* Row(int32_t y) override { return m_image.Row(y); }
    void RowDone(int32_t y) override { m_finished.store(y + 1); }

    ImageBuffer m_image;
    std::atomic<int32_t> m_finished{0};
};

// The writer's source: the target's rows, noting any row taken before
// the reader finished it.
class CheckingRowSource final : public ImageRowSource {
public:
    explicit CheckingRowSource(CountingRowTarget& target) : m_target(target) {}
    const ImageLayout& Layout() const override { return m_target.m_image.Layout(); }
    const uint8_t* RowAt(int32_t y) override
    {
        if (m_target.m_finished.load() <= y)
            ++m_early;
        return m_target.m_image.Row(y);
    }

    CountingRowTarget& m_target;
    int m_early = 0;
};

struct PipeRun {
    int32_t rowsWritten = 0;     // rows the writer got, in order, with their values
    bool lastRowRefused = false; // the writer got no row where it asked for one
    int early = 0;
};

// A reader that fills rows 0 .. rowsToRead - 1 (yielding between rows, so
// that the writer often waits) and then reports success or failure; a
// writer that asks for every row.
PipeRun RunThePipe(int32_t rowsToRead, bool readSucceeds)
{
    CountingRowTarget target;
    ImageRowPipe pipe(target);
    PipeRun run;
    std::thread reader([&] {
        ImageRowTarget& in = pipe.In();
        const ImageStatus begun = in.Begin(ImageLayout{kPipedWidth, kPipedRows, 1, 0, 1}, ImageProperties{}, 0);
        bool ok = begun.ok();
        for (int32_t y = 0; ok && y < rowsToRead; ++y) {
            uint8_t* row = in.Row(y);
            if (row == nullptr) {
                ok = false;
                break;
            }
            std::fill(row, row + kPipedWidth, static_cast<uint8_t>(y));
            in.RowDone(y);
            std::this_thread::yield();
        }
        pipe.ReaderDone(ok && readSucceeds);
    });
    EXPECT_TRUE(pipe.WaitBegun());
    CheckingRowSource source(target);
    ImageRowPipe::Rows rows(pipe, source);
    for (int32_t y = 0; y < kPipedRows; ++y) {
        const uint8_t* row = rows.RowAt(y);
        if (row == nullptr) {
            run.lastRowRefused = true;
            break;
        }
        if (row[0] != static_cast<uint8_t>(y) || row[kPipedWidth - 1] != static_cast<uint8_t>(y))
            break;
        run.rowsWritten = y + 1;
    }
    reader.join();
    run.early = source.m_early;
    return run;
}

TEST(ImageRowPipeThreads, TheWriterTakesEachRowOnceTheReaderFinishedIt)
{
    const PipeRun run = RunThePipe(kPipedRows, true);
    EXPECT_EQ(run.rowsWritten, kPipedRows);
    EXPECT_FALSE(run.lastRowRefused);
    EXPECT_EQ(run.early, 0);
}

TEST(ImageRowPipeThreads, AReadThatFailsLeavesTheWriterWithoutTheRowsItLacks)
{
    struct FailureCase {
        const char* what;
        int32_t rowsRead;
        int32_t rowsWritten;
    };
    // A read that fails after its last row still keeps the last row from
    // the writer, so that no file is completed from it.
    for (const FailureCase c : {FailureCase{"half way", kPipedRows / 2, kPipedRows / 2},
                                FailureCase{"after the last row", kPipedRows, kPipedRows - 1},
                                FailureCase{"before the first row", 0, 0}}) {
        const PipeRun run = RunThePipe(c.rowsRead, false);
        EXPECT_EQ(run.rowsWritten, c.rowsWritten) << c.what;
        EXPECT_TRUE(run.lastRowRefused) << c.what;
        EXPECT_EQ(run.early, 0) << c.what;
    }
}

TEST(ImageRowPipeThreads, AWriterThatStopsStopsTheReaderAtItsNextRow)
{
    CountingRowTarget target;
    ImageRowPipe pipe(target);
    ImageRowTarget& in = pipe.In();
    ASSERT_TRUE(in.Begin(ImageLayout{kPipedWidth, kPipedRows, 1, 0, 1}, ImageProperties{}, 0).ok());
    EXPECT_NE(in.Row(0), nullptr);
    in.RowDone(0);
    pipe.StopReader();
    EXPECT_EQ(in.Row(1), nullptr);
}

TEST(ImageRowPipeThreads, AReadThatEndsBeforeItsRowsBeginSaysSo)
{
    CountingRowTarget target;
    ImageRowPipe pipe(target);
    std::thread reader([&] { pipe.ReaderDone(false); });
    EXPECT_FALSE(pipe.WaitBegun());
    reader.join();
}

} // namespace
