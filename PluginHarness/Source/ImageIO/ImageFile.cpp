/*
 * Loads and saves image files of four kinds, choosing the codec by content when reading and by the
 * format in the properties when writing. Load maps the file and sends the rows from the codec
 * through FinishingTarget and ReleasingTarget to the caller's target, so pixels are never gathered
 * here. Save pulls rows from the caller's source into a temporary file, adds camera data to a
 * TIFF, and only then commits it to the path. A SaveGuard makes that commit conditional and
 * receives the name really used.
 */
#include "ImageFile.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "ExifMetadata.h"
#include "JpegCodec.h"
#include "MappedFile.h"
#include "PngCodec.h"
#include "PsdCodec.h"
#include "TiffCodec.h"
#include "ZarvelAtomicFile.h"
#include "ZarvelFileUtils.h"

namespace ImageFile {
namespace {

// Puts the path before the message of a failure and keeps its code, so callers can still tell the
// cases apart.
ImageStatus Named(const std::string& path, const ImageStatus& status)
{
    return status.ok() ? status : ImageStatus(status.code(), path + ": " + status.message());
}

// Passes rows through to the caller's target, releasing the file's pages
// that were read every few rows.
class ReleasingTarget final : public ImageRowTarget, private ImageRowBands {
public:
    ReleasingTarget(ImageRowTarget& target, const MappedFile& file) : m_target(target), m_file(file) {}
    ImageStatus Begin(const ImageLayout& layout, const ImageProperties& properties, int64_t readerBytes) override
    {
        return m_target.Begin(layout, properties, readerBytes);
    }
    uint8_t* Row(int32_t y) override { return m_target.Row(y); }
    void RowDone(int32_t y) override
    {
        // The target finishes the row before pages are released, after rows 255, 511 and so on.
        m_target.RowDone(y);
        if (y % kReleaseRows == kReleaseRows - 1)
            m_file.ReleasePages();
    }
    ImageRowBands* Bands() override
    {
        // Keeps the target's bands for the calls below, which rely on a Bands call that answered
        // non-null. A target without bands gives null here too, so this wrapper never offers what
        // it cannot pass on.
        m_bands = m_target.Bands();
        return m_bands ? this : nullptr;
    }
    bool NextBand(int32_t first, int32_t end) override
    {
        // No worker reads the file between two bands.
        if (first > 0)
            m_file.ReleasePages();
        return m_bands->NextBand(first, end);
    }
    uint8_t* BandRow(int32_t y) override { return m_bands->BandRow(y); }
    void BandRowsDone(int32_t first, int32_t end) override { m_bands->BandRowsDone(first, end); }

private:
    static constexpr int32_t kReleaseRows = 256;
    ImageRowTarget& m_target;
    const MappedFile& m_file;
    ImageRowBands* m_bands = nullptr;
};

// Passes the caller's rows to the writer, starting the disk write of what
// was written so far every few rows: the disk works while the rest is
// encoded, and the sync before the file replaces the old one has only the
// last rows left to wait for.
class WritingBackSource final : public ImageRowSource {
public:
    WritingBackSource(ImageRowSource& source, ZarvelAtomicFile::Writer& file) : m_source(source), m_file(file) {}
    const ImageLayout& Layout() const override { return m_source.Layout(); }
    const uint8_t* RowAt(int32_t y) override
    {
        // Row 255 is the first to trigger this, before it is fetched itself, so the call covers
        // only what the writer has already put into the file.
        if (y % kWritebackRows == kWritebackRows - 1)
            m_file.StartWriteback();
        return m_source.RowAt(y);
    }

private:
    static constexpr int32_t kWritebackRows = 256;
    ImageRowSource& m_source;
    ZarvelAtomicFile::Writer& m_file;
};

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The length test comes first, since the pointer would otherwise start before the text. Case
    // is ignored, so PHOTO.TIF counts as .tif.
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

}  // namespace

// Goes by the bytes alone, so a PNG named .jpg is still read as a PNG.
ImageFormat Detect(std::span<const uint8_t> bytes)
{
    if (TiffCodec::IsTiff(bytes))
        return ImageFormat::kTiff;
    if (JpegCodec::IsJpeg(bytes))
        return ImageFormat::kJpeg;
    if (PngCodec::IsPng(bytes))
        return ImageFormat::kPng;
    if (PsdCodec::IsPsd(bytes))
        return ImageFormat::kPsd;
    return ImageFormat::kUnknown;
}

ImageFormat FormatOfName(const std::string& path)
{
    if (EndsWith(path, ".tif") || EndsWith(path, ".tiff"))
        return ImageFormat::kTiff;
    if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg"))
        return ImageFormat::kJpeg;
    if (EndsWith(path, ".png"))
        return ImageFormat::kPng;
    if (EndsWith(path, ".psd") || EndsWith(path, ".psb"))
        return ImageFormat::kPsd;
    return ImageFormat::kUnknown;
}

// An empty answer means the name's ending is known.
std::string UnknownKindOfName(const std::string& path)
{
    if (FormatOfName(path) != ImageFormat::kUnknown)
        return {};
    return path + ": the kind of file to write is not known; give a name ending in " + kWritableNames;
}

namespace {

ImageStatus ReadPixels(std::span<const uint8_t> bytes, ImageRowTarget& target, ImageProperties& properties)
{
    // A buffer the checks let through and the system still refuses.
    try {
        switch (Detect(bytes)) {
        case ImageFormat::kTiff: return TiffCodec::Read(bytes, target, properties);
        case ImageFormat::kJpeg: return JpegCodec::Read(bytes, target, properties);
        case ImageFormat::kPng: return PngCodec::Read(bytes, target, properties);
        case ImageFormat::kPsd: return PsdCodec::Read(bytes, target, properties);
        default:
            // Detect has already refused these bytes, so the rest only picks the most helpful
            // message: an empty file, a JPEG cut short, or a foreign kind.
            if (bytes.empty())
                return {ImageStatus::kDamaged, "the file is empty"};
            if (JpegCodec::IsJpegCutShort(bytes))
                return JpegCodec::EndsEarly();
            return {ImageStatus::kUnsupported, "not a TIFF, JPEG, PNG or Photoshop file"};
        }
    } catch (const std::bad_alloc&) {
        return {ImageStatus::kTooLarge, "the image does not fit in memory"};
    }
}

}  // namespace

namespace {

// The camera data in the one form every writer takes.
void FinishCameraData(std::span<const uint8_t> bytes, const std::string& name, ImageProperties& properties)
{
    properties.exif = properties.format == ImageFormat::kTiff ? ExifMetadata::FromTiff(bytes, name)
                                                               : ExifMetadata::Checked(properties.exif, name);
}

// Passes rows through to the caller's target, with the properties finished
// before the first row when the reader has read them all by then.
class FinishingTarget final : public ImageRowTarget {
public:
    FinishingTarget(ImageRowTarget& target, std::span<const uint8_t> bytes, const std::string& name,
                    ImageProperties& properties)
        : m_target(target), m_bytes(bytes), m_name(name), m_properties(properties)
    {
    }
    ImageStatus Begin(const ImageLayout& layout, const ImageProperties& properties, int64_t readerBytes) override
    {
        // m_properties is the object that Read hands to the codec as well, so the format is looked
        // up where the codec stores it. The work is done before the target's Begin, so a target
        // that looks at that object there finds the camera data ready.
        if (PropertiesPrecedeRows(m_properties.format)) {
            FinishCameraData(m_bytes, m_name, m_properties);
            m_finished = true;
        }
        return m_target.Begin(layout, properties, readerBytes);
    }
    uint8_t* Row(int32_t y) override { return m_target.Row(y); }
    void RowDone(int32_t y) override { m_target.RowDone(y); }
    ImageRowBands* Bands() override { return m_target.Bands(); }
    // Tells Read whether the camera data is done, so that it is not decoded, and its losses not
    // logged, a second time.
    bool Finished() const { return m_finished; }

private:
    ImageRowTarget& m_target;
    std::span<const uint8_t> m_bytes;
    const std::string& m_name;
    ImageProperties& m_properties;
    bool m_finished = false;
};

}  // namespace

bool PropertiesPrecedeRows(ImageFormat format)
{
    // A PNG may keep chunks after its pixels; the TIFF and JPEG readers take
    // every tag and marker before the first row.
    return format == ImageFormat::kTiff || format == ImageFormat::kJpeg;
}

ImageStatus Read(std::span<const uint8_t> bytes, const std::string& name, ImageRowTarget& target,
                 ImageProperties& properties)
{
    // Clears what an earlier read left, because the codecs fill in the same object.
    properties = ImageProperties{};
    FinishingTarget finishing(target, bytes, name, properties);
    if (ImageStatus status = ReadPixels(bytes, finishing, properties); !status.ok())
        return status;
    // Reached for kinds whose properties may still grow while rows are read, such as a PNG with
    // chunks after its pixels.
    if (!finishing.Finished())
        FinishCameraData(bytes, name, properties);
    return ImageStatus::Ok();
}

std::string NotAFile(const std::string& path)
{
    struct stat about {};
    // A path that cannot be examined gives an empty answer, so a file yet to be created is no
    // obstacle to Save. stat follows links, so a link is judged by what it points to.
    if (stat(path.c_str(), &about) != 0)
        return {};
    return NotAFileKind(about.st_mode);
}

// Inserts the mark before the extension: photo.tif with n = 1 gets the mark alone, with n = 2 the
// mark followed by -2, both still ending in .tif.
std::string CorrectedName(const std::string& path, int n)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A dot in a folder's name, or one that begins the file name, starts no extension. For
    // /a.b/photo the last dot is at 2 and the name starts at 5, so the mark goes at the end.
    if (dot == std::string::npos || dot <= nameStart)
        dot = path.size();
    return path.substr(0, dot) + "-kalvane" + (n > 1 ? "-" + std::to_string(n) : std::string()) + path.substr(dot);
}

std::string FreeCorrectedName(const std::string& path)
{
    for (int n = 1;; ++n) {
        const std::string name = CorrectedName(path, n);
        struct stat about {};
        // lstat does not follow links, so a link whose target is gone still counts as a taken
        // name. The answer holds only for the moment of the test.
        if (lstat(name.c_str(), &about) != 0 && errno == ENOENT)
            return name;
    }
}

ImageStatus Load(const std::string& path, ImageRowTarget& target, ImageProperties& properties,
                 ZarvelAtomicFile::FileIdentity* identity)
{
    MappedFile file;
    if (const int error = file.Open(path)) {
        if (error == ENOENT)
            return {ImageStatus::kMissing, path + ": no such file"};
        if (error == ENODEV)
            return {ImageStatus::kUnsupported,
                    path + ": is " + NotAFileKind(file.Kind()) + ", not an image file; give the path of a photo"};
        return {ImageStatus::kMissing, path + ": cannot be opened (" + std::strerror(error) + ")"};
    }
    // Filled in before decoding, so the caller has it even when the read then fails.
    if (identity)
        *identity = file.Identity();
    ReleasingTarget releasing(target, file);
    // The status is held back until the change test below, because a file rewritten during the
    // read can look merely damaged. Rows may already have reached the target by then, so a caller
    // must discard them when Load fails.
    const ImageStatus read = Read(file.Bytes(), path, releasing, properties);
    // What was read of a file that changed meanwhile is no image of it.
    if (file.Changed())
        return {ImageStatus::kDamaged,
                path + ": the file changed while it was being read (shortened or rewritten by another program); "
                       "try again once it is complete"};
    return Named(path, read);
}

namespace {

// Puts the finished file at path, or, when the guard finds path changed,
// at the first free corrected name beside it.
ImageStatus Commit(ZarvelAtomicFile::Writer& file, const std::string& path, SaveGuard* guard)
{
    // The expected identity has to be set before Commit, which then answers ESTALE when path no
    // longer matches it.
    if (guard)
        file.ReplaceOnlyIf(guard->expected);
    int error = file.Commit();
    std::string written = path;
    // Without a guard, ESTALE is an ordinary failure and the loop is skipped. With one, a taken
    // name is turned back into ESTALE to try the next: if n = 1 answers EEXIST and n = 2 answers
    // 0, the second name is used. Other errors end the loop and are reported.
    for (int n = 1; guard && error == ESTALE; ++n) {
        written = CorrectedName(guard->namedAfter, n);
        error = file.CommitAs(written);
        if (error == EEXIST)
            error = ESTALE;
    }
    if (error)
        return Named(path, ImageStatus::WriteFailed(error));
    // Set on success only, and it may differ from the path asked for, so the caller should show
    // this name.
    if (guard)
        guard->written = written;
    return ImageStatus::Ok();
}

}  // namespace

ImageStatus Save(const std::string& path, ImageRowSource& source, const ImageProperties& properties,
                 SaveGuard* guard)
{
    if (!source.Layout().IsValid())
        return {ImageStatus::kNotWritten, path + ": the image has no size to save"};
    if (properties.format == ImageFormat::kUnknown)
        return {ImageStatus::kNotWritten, path + ": the kind of file to write is not known"};
    // These refusals come before the writer is opened, so none of them starts a file.
    if (const std::string kind = NotAFile(path); !kind.empty())
        return {ImageStatus::kNotWritten, path + ": is " + kind + ", which an image cannot be written to"};
    ZarvelAtomicFile::Writer file;
    if (const int error = file.Open(path))
        return Named(path, ImageStatus::WriteFailed(error));
    ImageStatus written;
    WritingBackSource rows(source, file);
    // A TIFF gets the camera data's first-directory tags from its own writer,
    // so that adding the rest changes the file in place.
    const bool exifIntoTiff = properties.format == ImageFormat::kTiff && !properties.exif.empty() &&
                              !TiffCodec::WritesBigFile(source.Layout());
    ImageProperties withTags;
    // The properties are copied only when tags must be added, as the caller's object is const;
    // otherwise the original is used.
    if (exifIntoTiff) {
        withTags = properties;
        for (ImageProperties::TiffTag& tag : ExifMetadata::FirstDirectoryTags(properties.exif))
            withTags.tiffTags.push_back(std::move(tag));
    }
    const ImageProperties& tiffProperties = exifIntoTiff ? withTags : properties;
    try {
        switch (properties.format) {
        case ImageFormat::kTiff: written = TiffCodec::Write(file.fd(), rows, tiffProperties); break;
        case ImageFormat::kJpeg: written = JpegCodec::Write(file.fd(), rows, properties); break;
        case ImageFormat::kPng: written = PngCodec::Write(file.fd(), rows, properties); break;
        // Only Photoshop is left here, the unknown kind having been refused above.
        default: written = PsdCodec::Write(file.fd(), rows, properties); break;
        }
    } catch (const std::bad_alloc&) {
        written = {ImageStatus::kNotWritten, "the image does not fit in memory to be written"};
    }
    // Runs on the temporary file after the pixels are written and before the commit, so the file
    // at path never appears without its camera data.
    if (written.ok() && exifIntoTiff)
        written = ExifMetadata::IntoTiff(file.TemporaryPath(), properties.exif);
    // Any failure so far returns before Commit, the one step that puts the new file at path.
    if (!written.ok())
        return Named(path, written);
    return Commit(file, path, guard);
}

}  // namespace ImageFile
