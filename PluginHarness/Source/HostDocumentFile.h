#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ImageIO/ImageFile.h"
#include "ImageIO/ImageProperties.h"
#include "ImageIO/ImageStatus.h"
#include "ZarvelUninitialisedAllocator.h"

class ImageRowPipe;
class PSEmulator;

// Filled whole by the reader, so never cleared first.
using KeptBytes = ZarvelUninitialisedVector<uint8_t>;

// An image file opened as the emulated host's document: the reader
// decodes straight into the host's image (16-bit samples brought to the
// host's range row by row), and the save encodes straight from the
// document the plug-ins left, into a file of the same kind with the
// properties the file came with (resolution and size as the document has
// them now). An alpha plane, which the plug-ins never see, is kept aside
// and written back unchanged; it is dropped, with a note in the event
// log, when a plug-in changed the document's size.
//
// Long reads and writes report progress as the host's bar, and stop when
// the user cancels (Ctrl-C): a cancelled save leaves the old file whole.
class HostDocumentFile {
public:
    HostDocumentFile() = default;

    // Opens the file as the emulator's document.
    ImageStatus Load(const std::string& path, PSEmulator& host);
    // The same for a file's bytes already in memory; name is what messages
    // and the document's title call it.
    ImageStatus Load(std::span<const uint8_t> bytes, const std::string& name, PSEmulator& host);
    // Saves the emulator's document to path in the kind of file it was
    // loaded from, or in another kind when one is given; a guard keeps
    // a file that changed meanwhile (see ImageFile::SaveGuard).
    ImageStatus Save(const std::string& path, PSEmulator& host, ImageFormat kind = ImageFormat::kUnknown,
                     ImageFile::SaveGuard* guard = nullptr);
    // Load and Save with no plug-in in between: a TIFF or JPEG file is read
    // on a thread of its own and each row is written as soon as it is read,
    // so that encoding and the disk's writing overlap the decoding; other
    // kinds are loaded, then saved. The output is the same either way.
    // failed says which step a failure comes from.
    enum class CopyStep { kRead, kWrite };
    ImageStatus Copy(const std::string& from, const std::string& to, PSEmulator& host, ImageFormat kind,
                     CopyStep& failed, ImageFile::SaveGuard* guard = nullptr);

    // The one memory check of every opening of an image as a document,
    // made before anything of its size is taken: Ok when the document of
    // this layout, with everything held beside it while it is read and
    // worked on, fits in limit (0: what the system can give now).
    static ImageStatus Fits(const ImageLayout& layout, int64_t readerBytes, uint64_t limit = 0);
    // The bytes of the alpha plane and of the 16-bit samples' low bits
    // kept aside for a document of this layout.
    static int64_t AlphaBytes(const ImageLayout& layout);
    static int64_t LowBitBytes(const ImageLayout& layout);

    const ImageProperties& Properties() const { return m_properties; }
    // The file Load opened, as it was then.
    const ZarvelAtomicFile::FileIdentity& LoadedIdentity() const { return m_loadedIdentity; }
    // Reports progress for images of at least this many pixels (none: 0).
    void SetProgressThreshold(int64_t pixels) { m_progressPixels = pixels; }
    // Refuses images of more pixels than this (none by default).
    void SetPixelLimit(int64_t pixels) { m_pixelLimit = pixels; }
    // Refuses images whose buffers together need more bytes than this;
    // by default (0) what the system can give at the time of the load.
    void SetMemoryLimit(uint64_t bytes) { m_memoryLimit = bytes; }

private:
    ImageProperties m_properties;
    ZarvelAtomicFile::FileIdentity m_loadedIdentity;
    KeptBytes m_alpha;  // the kept alpha plane, file range, native order
    // For 16-bit files, one bit a colour sample: whether the file's value
    // was even. The host's range drops that bit; a sample the plug-ins left
    // as it was read is written back with its own value, so an untouched
    // 16-bit image saves exactly as it was.
    KeptBytes m_lowBits;
    int32_t m_loadedWidth = 0;
    int32_t m_loadedHeight = 0;
    int64_t m_progressPixels = 0;
    int64_t m_pixelLimit = INT64_MAX;
    uint64_t m_memoryLimit = 0;

    uint64_t MemoryLimit() const;

    ImageStatus Opened(const std::string& name, PSEmulator& host);
    // Save, taking the rows through the pipe when one is given.
    ImageStatus SaveRows(const std::string& path, PSEmulator& host, ImageFormat kind, ImageRowPipe* pipe,
                         ImageFile::SaveGuard* guard);
};
