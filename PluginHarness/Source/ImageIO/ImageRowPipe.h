#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "ImageProperties.h"
#include "ImageRows.h"

// Hands the rows a reader decodes on one thread to a writer encoding on
// another, each row as soon as it is finished, so that encoding (and the
// disk) need not wait for the whole image. The reader reads into In(),
// which passes everything on to the caller's target; the writer takes its
// rows through a Rows source, which waits for each row the reader has not
// finished yet, and for the last row until the whole read has succeeded,
// so that no file is completed from a read that failed. Either side
// stopping ends the other: a reader that fails leaves the writer without
// its rows (the write stops as cancelled), and a writer that fails stops
// the reader at its next row.
class ImageRowPipe {
public:
    explicit ImageRowPipe(ImageRowTarget& target) : m_in(*this, target) {}
    ImageRowPipe(const ImageRowPipe&) = delete;
    ImageRowPipe& operator=(const ImageRowPipe&) = delete;

    // The reader's end.
    ImageRowTarget& In() { return m_in; }
    // The reader's thread says the read is over, and whether it succeeded.
    void ReaderDone(bool succeeded);

    // Waits until the target has taken the layout (true) or the read has
    // ended without (false).
    bool WaitBegun();
    // The properties the reader had read when the rows began.
    const ImageProperties& BegunProperties() const { return m_properties; }
    // Stops the reader at its next row.
    void StopReader();

    // The writer's end: the source's rows, each once the reader finished it.
    class Rows final : public ImageRowSource {
    public:
        Rows(ImageRowPipe& pipe, ImageRowSource& source) : m_pipe(pipe), m_source(source) {}
        const ImageLayout& Layout() const override { return m_source.Layout(); }
        const uint8_t* RowAt(int32_t y) override
        {
            return m_pipe.WaitForRow(y, y + 1 == m_source.Layout().height) ? m_source.RowAt(y) : nullptr;
        }

    private:
        ImageRowPipe& m_pipe;
        ImageRowSource& m_source;
    };

private:
    class Entry final : public ImageRowTarget {
    public:
        Entry(ImageRowPipe& pipe, ImageRowTarget& target) : m_pipe(pipe), m_target(target) {}
        ImageStatus Begin(const ImageLayout& layout, const ImageProperties& properties, int64_t readerBytes) override;
        uint8_t* Row(int32_t y) override;
        void RowDone(int32_t y) override;

    private:
        ImageRowPipe& m_pipe;
        ImageRowTarget& m_target;
    };

    // Whether row y is finished (and, for the last row, the read succeeded);
    // waits while the reader may still finish it.
    bool WaitForRow(int32_t y, bool last);

    Entry m_in;
    ImageProperties m_properties;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int32_t m_rowsDone = 0;  // rows 0 .. m_rowsDone - 1 are finished
    int32_t m_height = 0;
    // The rows the writer waits for, when it waits: a few at once, so that
    // a writer faster than the reader is not woken for every row.
    int32_t m_rowsWanted = 0;
    bool m_begun = false;
    bool m_readerDone = false;
    bool m_readSucceeded = false;
    bool m_stopped = false;
};
