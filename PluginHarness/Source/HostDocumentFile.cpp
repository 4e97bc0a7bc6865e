#include "HostDocumentFile.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "HostImage.h"
#include "HostProgress.h"
#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageMemory.h"
#include "ImageIO/ImageRowPipe.h"
#include "ImageIO/TiffExif.h"
#include "PSEmulator.h"
#include "PSImageRec.h"
#include "SixteenBitRows.h"
#include "ZarvelErrors.h"
#include "ZarvelParallel.h"

namespace {

// Rows between two looks at the cancel flag and the bar.
constexpr int32_t kReportRows = 64;
// 16-bit rows read before they are brought to the host's range together,
// strip by strip on the pool: a few megabytes, still in the cache.
constexpr int32_t kRangeBatchRows = 128;
constexpr int kRangeMinRowsPerStrip = 8;
// Touching a document's pages: a write a page, rows enough a strip to be
// worth a hand-over.
constexpr size_t kPageBytes = 4096;
constexpr size_t kTouchAheadBytes = 8 << 20;
constexpr int kTouchMinRowsPerStrip = 16;

// Whether row y should stop as cancelled, reporting progress on the way.
bool CancelledAt(int32_t y, int32_t height, bool report)
{
    if (y % kReportRows != 0)
        return false;
    if (report)
        HostProgress::Update(y, height);
    return HostProgress::Cancelled();
}

void FinishProgress(int32_t height, bool report)
{
    if (report)
        HostProgress::Update(height, height);
}

// The reader's rows into the document. Colour without alpha is decoded in
// place, 16-bit rows then brought to the host's range where they lie;
// anything else goes through one row of scratch. With batchRows above 1,
// that many 16-bit rows wait to be converted together on the strip pool
// (Finish converts the rest): only for a reader whose rows nobody sees
// before the read is over.
class DocumentTarget final : public ImageRowTarget, private ImageRowBands {
public:
    DocumentTarget(PSEmulator& host, KeptBytes& alpha, KeptBytes& lowBits, int64_t progressPixels, int64_t pixelLimit,
                   uint64_t memoryLimit, int32_t batchRows)
        : m_host(host), m_alpha(alpha), m_lowBits(lowBits), m_progressPixels(progressPixels), m_pixelLimit(pixelLimit),
          m_memoryLimit(memoryLimit), m_batchRows(std::max(batchRows, 1))
    {
    }

    ImageStatus Begin(const ImageLayout& layout, const ImageProperties&, int64_t readerBytes) override
    {
        if (int64_t{layout.width} * layout.height > m_pixelLimit)
            return {ImageStatus::kTooLarge, "the image is larger than allowed here"};
        if (ImageStatus fits = HostDocumentFile::Fits(layout, readerBytes, m_memoryLimit); !fits.ok())
            return fits;
        if (const OSErr created = m_host.CreateDocument(layout.HostMode(), layout.width, layout.height, false))
            return {created, m_host.ErrorMessage()};
        m_layout = layout;
        m_direct = layout.alphaPlanes == 0;
        m_report = m_progressPixels > 0 && int64_t{layout.width} * layout.height >= m_progressPixels;
        // The reader fills every byte of these, row by row.
        try {
            if (!m_direct)
                m_scratch.resize(static_cast<size_t>(layout.RowBytes()));
            if (m_direct && layout.sampleBytes == 2)
                m_pending.reserve(static_cast<size_t>(m_batchRows));
            m_alpha.resize(static_cast<size_t>(HostDocumentFile::AlphaBytes(layout)));
            m_lowBits.resize(static_cast<size_t>(HostDocumentFile::LowBitBytes(layout)));
            if (layout.sampleBytes == 2 && layout.alphaPlanes)
                m_colour.resize(static_cast<size_t>(int64_t{layout.width} * layout.colorPlanes));
        } catch (const std::bad_alloc&) {
            return {ImageStatus::kTooLarge, "the image does not fit in memory"};
        }
        return ImageStatus::Ok();
    }

    uint8_t* Row(int32_t y) override
    {
        if (CancelledAt(y, m_layout.height, m_report))
            return nullptr;
        if (y >= m_touchedEnd)
            TouchRowsFrom(y);
        return m_direct ? m_host.DocumentRow(y) : m_scratch.data();
    }

    void RowDone(int32_t y) override
    {
        if (!m_direct)
            Split(y);
        else if (m_layout.sampleBytes == 2) {
            m_pending.push_back(y);
            if (static_cast<int32_t>(m_pending.size()) >= m_batchRows || y + 1 == m_layout.height)
                Finish();
        }
        if (y + 1 == m_layout.height)
            FinishProgress(m_layout.height, m_report);
    }

    // Colour without alpha lies where the reader puts it, whichever thread
    // does.
    ImageRowBands* Bands() override { return m_direct ? this : nullptr; }

    // Brings the 16-bit rows read so far to the host's range. Each strip
    // converts its own rows, so the document is the same at any thread
    // count.
    void Finish()
    {
        if (m_pending.empty())
            return;
        const int64_t samples = int64_t{m_layout.width} * m_layout.colorPlanes;
        const int64_t bitBytes = SixteenBitRows::BitBytes(samples);
        const auto convert = [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                const int32_t y = m_pending[static_cast<size_t>(i)];
                auto* row = reinterpret_cast<uint16_t*>(m_host.DocumentRow(y));
                SixteenBitRows::ToHostRange(row, row, m_lowBits.data() + bitBytes * y, samples);
            }
        };
        if (m_pending.size() == 1)
            convert(0, 1);
        else
            (void)ZarvelParallel::ForRows(static_cast<int>(m_pending.size()), kRangeMinRowsPerStrip, convert);
        m_pending.clear();
    }

private:
    // A reader that fills the rows one after another does so on one
    // thread: the document's fresh pages are first touched here, a few
    // megabytes ahead of it at a time, on every core, so that the kernel's
    // clearing of them is not added to the decoding. Only so far ahead: a
    // file whose data ends early takes no more memory than it reached. The
    // reader overwrites every byte.
    void TouchRowsFrom(int32_t top)
    {
        const auto rowBytes = static_cast<size_t>(int64_t{m_layout.width} * m_layout.colorPlanes * m_layout.sampleBytes);
        const auto rows = static_cast<int32_t>(std::clamp<int64_t>(
            static_cast<int64_t>(kTouchAheadBytes / rowBytes), 1, int64_t{m_layout.height} - top));
        m_touchedEnd = top + rows;
        (void)ZarvelParallel::ForRows(rows, kTouchMinRowsPerStrip, [&](int first, int end) {
            for (int32_t y = top + first; y < top + end; ++y) {
                uint8_t* row = m_host.DocumentRow(y);
                for (size_t at = 0; at < rowBytes; at += kPageBytes)
                    row[at] = 0;
                row[rowBytes - 1] = 0;
            }
        });
    }

    bool NextBand(int32_t first, int32_t) override
    {
        if (first == m_layout.height) {
            FinishProgress(m_layout.height, m_report);
            return true;
        }
        if (m_report)
            HostProgress::Update(first, m_layout.height);
        return !HostProgress::Cancelled();
    }

    uint8_t* BandRow(int32_t y) override { return m_host.DocumentRow(y); }

    void BandRowsDone(int32_t first, int32_t end) override
    {
        if (m_layout.sampleBytes != 2)
            return;
        const int64_t samples = int64_t{m_layout.width} * m_layout.colorPlanes;
        const int64_t bitBytes = SixteenBitRows::BitBytes(samples);
        for (int32_t y = first; y < end; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(m_host.DocumentRow(y));
            SixteenBitRows::ToHostRange(row, row, m_lowBits.data() + bitBytes * y, samples);
        }
    }

    void Split(int32_t y)
    {
        const int32_t planes = m_layout.Planes();
        const int32_t colour = m_layout.colorPlanes;
        const int64_t width = m_layout.width;
        uint8_t* document = m_host.DocumentRow(y);
        if (m_layout.sampleBytes == 1) {
            uint8_t* alpha = m_alpha.data() + width * y;
            for (int64_t x = 0; x < width; ++x) {
                std::memcpy(document + x * colour, m_scratch.data() + x * planes, colour);
                alpha[x] = m_scratch[x * planes + colour];
            }
            return;
        }
        const auto* from = reinterpret_cast<const uint16_t*>(m_scratch.data());
        const int64_t samples = width * colour;
        uint8_t* bits = m_lowBits.data() + SixteenBitRows::BitBytes(samples) * y;
        auto* alpha = reinterpret_cast<uint16_t*>(m_alpha.data()) + width * y;
        for (int64_t x = 0; x < width; ++x) {
            for (int32_t c = 0; c < colour; ++c)
                m_colour[x * colour + c] = from[x * planes + c];
            alpha[x] = from[x * planes + colour];
        }
        SixteenBitRows::ToHostRange(m_colour.data(), reinterpret_cast<uint16_t*>(document), bits, samples);
    }

    PSEmulator& m_host;
    KeptBytes& m_alpha;
    KeptBytes& m_lowBits;
    int64_t m_progressPixels;
    int64_t m_pixelLimit;
    uint64_t m_memoryLimit;
    int32_t m_batchRows;
    std::vector<uint16_t> m_colour;  // 16-bit colour samples of a row with alpha
    std::vector<int32_t> m_pending;  // 16-bit rows read, still in the file's range
    ImageLayout m_layout;
    bool m_direct = true;
    bool m_report = false;
    int32_t m_touchedEnd = 0;  // rows whose pages were touched ahead of the reader
    std::vector<uint8_t> m_scratch;
};

// The document's rows to the writer, back in the file's range, with the
// kept alpha plane beside them.
class DocumentSource final : public ImageRowSource {
public:
    // With sameSize, the kept alpha plane and the low bits of the samples
    // as read still fit the document. With batchRows above 1, 16-bit rows
    // without alpha are brought back to the file's range that many at a
    // time on the strip pool, ahead of the writer: only for a document
    // whose rows are all there before the write starts.
    DocumentSource(PSEmulator& host, const KeptBytes& alpha, const KeptBytes& lowBits, bool sameSize,
                   int64_t progressPixels, int32_t batchRows)
        : m_host(host), m_alpha(alpha), m_lowBits(sameSize ? &lowBits : nullptr)
    {
        const bool withAlpha = sameSize && !alpha.empty();
        const PSEmulator::DocumentInfo& info = host.Document();
        m_layout.width = info.width;
        m_layout.height = info.height;
        m_layout.colorPlanes = info.planes;
        m_layout.alphaPlanes = withAlpha ? 1 : 0;
        m_layout.sampleBytes = info.planeBytes;
        m_direct = m_layout.sampleBytes == 1 && !withAlpha;
        m_report = progressPixels > 0 && int64_t{info.width} * info.height >= progressPixels;
        m_batchRows = m_layout.sampleBytes == 2 && !withAlpha ? std::clamp(batchRows, 1, info.height) : 1;
        if (!m_direct)
            m_scratch.resize(static_cast<size_t>(m_layout.RowBytes() * m_batchRows));
        if (m_layout.sampleBytes == 2 && withAlpha)
            m_colour.resize(static_cast<size_t>(int64_t{info.width} * info.planes));
    }

    const ImageLayout& Layout() const override { return m_layout; }

    const uint8_t* RowAt(int32_t y) override
    {
        if (CancelledAt(y, m_layout.height, m_report))
            return nullptr;
        if (y + 1 == m_layout.height)
            FinishProgress(m_layout.height, m_report);
        if (m_batchRows > 1)
            return BatchedRow(y);
        const uint8_t* document = m_host.ResultRow(y);
        if (m_direct)
            return document;
        Join(document, y);
        return m_scratch.data();
    }

private:
    // Row y from the batch that holds it, converting the batch from y on
    // first. Each row is converted on its own, so the bytes are the same
    // at any thread count.
    const uint8_t* BatchedRow(int32_t y)
    {
        const int64_t rowBytes = m_layout.RowBytes();
        if (y < m_batchFirst || y >= m_batchEnd) {
            const int32_t rows = std::min(m_batchRows, m_layout.height - y);
            m_batchFirst = y;
            m_batchEnd = y + rows;
            (void)ZarvelParallel::ForRows(rows, kRangeMinRowsPerStrip, [&](int first, int end) {
                for (int32_t r = first; r < end; ++r)
                    Join(m_host.ResultRow(y + r), y + r, m_scratch.data() + rowBytes * r);
            });
        }
        return m_scratch.data() + rowBytes * (y - m_batchFirst);
    }

    void Join(const uint8_t* document, int32_t y) { Join(document, y, m_scratch.data()); }

    // Row y of the document into row, in the file's layout and range.
    void Join(const uint8_t* document, int32_t y, uint8_t* row)
    {
        const int32_t planes = m_layout.Planes();
        const int32_t colour = m_layout.colorPlanes;
        const int64_t width = m_layout.width;
        if (m_layout.sampleBytes == 1) {
            const uint8_t* alpha = m_alpha.data() + width * y;
            for (int64_t x = 0; x < width; ++x) {
                std::memcpy(row + x * planes, document + x * colour, colour);
                row[x * planes + colour] = alpha[x];
            }
            return;
        }
        const auto* from = reinterpret_cast<const uint16_t*>(document);
        const int64_t samples = width * colour;
        const bool kept = m_lowBits && !m_lowBits->empty();
        const uint8_t* bits = kept ? m_lowBits->data() + SixteenBitRows::BitBytes(samples) * y : nullptr;
        const auto* read = kept ? reinterpret_cast<const uint16_t*>(m_host.DocumentRow(y)) : nullptr;
        auto* to = reinterpret_cast<uint16_t*>(row);
        if (!m_layout.alphaPlanes) {
            SixteenBitRows::ToFileRange(from, read, bits, to, samples);
            return;
        }
        SixteenBitRows::ToFileRange(from, read, bits, m_colour.data(), samples);
        const auto* alpha = reinterpret_cast<const uint16_t*>(m_alpha.data()) + width * y;
        for (int64_t x = 0; x < width; ++x) {
            for (int32_t c = 0; c < colour; ++c)
                to[x * planes + c] = m_colour[x * colour + c];
            to[x * planes + colour] = alpha[x];
        }
    }

    PSEmulator& m_host;
    const KeptBytes& m_alpha;
    const KeptBytes* m_lowBits;
    std::vector<uint16_t> m_colour;  // 16-bit colour samples of a row with alpha
    ImageLayout m_layout;
    bool m_direct = true;
    bool m_report = false;
    int32_t m_batchRows = 1;
    int32_t m_batchFirst = 0;  // the converted rows: m_batchFirst .. m_batchEnd - 1
    int32_t m_batchEnd = 0;
    std::vector<uint8_t> m_scratch;
};

// The reading thread of a copy, joined on every way out (a writer that
// throws stops the reader first).
class ReaderThread {
public:
    template <typename Body>
    ReaderThread(ImageRowPipe& pipe, Body&& body) : m_pipe(pipe), m_thread(std::forward<Body>(body))
    {
    }
    ~ReaderThread()
    {
        if (m_thread.joinable()) {
            m_pipe.StopReader();
            m_thread.join();
        }
    }
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;
    void Join() { m_thread.join(); }

private:
    ImageRowPipe& m_pipe;
    std::thread m_thread;
};

}  // namespace

ImageStatus HostDocumentFile::Load(const std::string& path, PSEmulator& host)
{
    DocumentTarget target(host, m_alpha, m_lowBits, m_progressPixels, m_pixelLimit, MemoryLimit(), kRangeBatchRows);
    const ImageStatus status = ImageFile::Load(path, target, m_properties, &m_loadedIdentity);
    target.Finish();
    return status.ok() ? Opened(path, host) : status;
}

ImageStatus HostDocumentFile::Load(std::span<const uint8_t> bytes, const std::string& name, PSEmulator& host)
{
    DocumentTarget target(host, m_alpha, m_lowBits, m_progressPixels, m_pixelLimit, MemoryLimit(), kRangeBatchRows);
    const ImageStatus status = ImageFile::Read(bytes, name, target, m_properties);
    target.Finish();
    if (!status.ok())
        return {status.code(), name + ": " + status.message()};
    return Opened(name, host);
}

ImageStatus HostDocumentFile::Fits(const ImageLayout& layout, int64_t readerBytes, uint64_t limit)
{
    // The document and the plug-ins' result of it, the planes kept aside,
    // a row of scratch each way and what the reader holds.
    const int64_t colourBytes = int64_t{layout.width} * layout.height * layout.colorPlanes * layout.sampleBytes;
    const uint64_t needed = static_cast<uint64_t>(2 * colourBytes + AlphaBytes(layout) + LowBitBytes(layout) +
                                                  2 * layout.RowBytes() + std::max<int64_t>(readerBytes, 0));
    return ImageMemory::Fits(layout, needed, limit);
}

int64_t HostDocumentFile::AlphaBytes(const ImageLayout& layout)
{
    return layout.alphaPlanes ? int64_t{layout.width} * layout.height * layout.sampleBytes : 0;
}

int64_t HostDocumentFile::LowBitBytes(const ImageLayout& layout)
{
    const int64_t rowBits = SixteenBitRows::BitBytes(int64_t{layout.width} * layout.colorPlanes);
    return layout.sampleBytes == 2 ? rowBits * layout.height : 0;
}

uint64_t HostDocumentFile::MemoryLimit() const
{
    return m_memoryLimit > 0 ? m_memoryLimit : ImageMemory::Available();
}

ImageStatus HostDocumentFile::Opened(const std::string& path, PSEmulator& host)
{
    const PSEmulator::DocumentInfo& info = host.Document();
    m_loadedWidth = info.width;
    m_loadedHeight = info.height;
    host.OpenDocument(m_properties.resolutionUnit, m_properties.hResolution, m_properties.vResolution,
                      m_properties.iccProfile);
    const size_t slash = path.rfind('/');
    host.SetDocumentName(slash == std::string::npos ? path : path.substr(slash + 1));
    return ImageStatus::Ok();
}

ImageStatus HostDocumentFile::Save(const std::string& path, PSEmulator& host, ImageFormat kind,
                                   ImageFile::SaveGuard* guard)
{
    return SaveRows(path, host, kind, nullptr, guard);
}

ImageStatus HostDocumentFile::Copy(const std::string& from, const std::string& to, PSEmulator& host,
                                   ImageFormat kind, CopyStep& failed, ImageFile::SaveGuard* guard)
{
    // The writer takes each row as soon as it is read.
    DocumentTarget target(host, m_alpha, m_lowBits, m_progressPixels, m_pixelLimit, MemoryLimit(), 1);
    ImageRowPipe pipe(target);
    ImageProperties read;
    ImageStatus loaded;
    std::optional<ReaderThread> reader;
    try {
        reader.emplace(pipe, [&] {
            try {
                loaded = ImageFile::Load(from, pipe.In(), read);
            } catch (const std::bad_alloc&) {
                loaded = {ImageStatus::kTooLarge, from + ": the image does not fit in memory"};
            } catch (const std::exception& e) {
                loaded = {ImageStatus::kDamaged, from + ": unexpected failure (" + e.what() + ")"};
            }
            pipe.ReaderDone(loaded.ok());
        });
    } catch (const std::system_error&) {
        // No thread for the reading (no room left for its stack, a process
        // limit): read the whole image, then write it.
        failed = CopyStep::kRead;
        if (ImageStatus whole = Load(from, host); !whole.ok())
            return whole;
        failed = CopyStep::kWrite;
        return Save(to, host, kind);
    }
    // The document exists once the rows begin; until the reader is done
    // only the writer touches the rest of the host.
    const bool piped = pipe.WaitBegun() && ImageFile::PropertiesPrecedeRows(pipe.BegunProperties().format);
    ImageStatus saved;
    if (piped) {
        m_properties = pipe.BegunProperties();
        static_cast<void>(Opened(from, host));
        saved = SaveRows(to, host, kind, &pipe, guard);
        if (!saved.ok())
            pipe.StopReader();
    }
    reader->Join();
    // A write that stopped for want of rows says what the read found.
    failed = !loaded.ok() && (!piped || saved.ok() || saved.code() == ImageStatus::kCancelled) ? CopyStep::kRead
                                                                                                 : CopyStep::kWrite;
    if (failed == CopyStep::kRead)
        return loaded;
    if (piped)
        return saved;
    m_properties = std::move(read);
    static_cast<void>(Opened(from, host));
    return Save(to, host, kind, guard);
}

ImageStatus HostDocumentFile::SaveRows(const std::string& path, PSEmulator& host, ImageFormat kind,
                                       ImageRowPipe* pipe, ImageFile::SaveGuard* guard)
{
    if (const OSErr finished = host.FinishResult())
        return {ImageStatus::kNotWritten, path + ": the edited image cannot be taken from the host (error " +
                                              std::to_string(finished) + "); the file was not written"};
    const PSEmulator::DocumentInfo& info = host.Document();
    const bool sameSize = info.width == m_loadedWidth && info.height == m_loadedHeight;
    if (!m_alpha.empty() && !sameSize)
        ZarvelErrors::LogEntry("HostDocumentFile::Save> the image changed size; its alpha plane is not written\n");
    ImageProperties properties = m_properties;
    properties.resolutionUnit = info.resolutionUnit;
    properties.hResolution = info.hResolution;
    properties.vResolution = info.vResolution;
    if (kind != ImageFormat::kUnknown)
        properties.format = kind;
    TiffExif::Update(properties.exif, info.width, info.height, info.resolutionUnit, info.hResolution,
                     info.vResolution);
    // Through a pipe the reader shows the progress.
    // Rows that come through a pipe are converted as they come.
    DocumentSource source(host, m_alpha, m_lowBits, sameSize, pipe ? 0 : m_progressPixels,
                          pipe ? 1 : kRangeBatchRows);
    if (!pipe)
        return ImageFile::Save(path, source, properties, guard);
    ImageRowPipe::Rows rows(*pipe, source);
    return ImageFile::Save(path, rows, properties, guard);
}
