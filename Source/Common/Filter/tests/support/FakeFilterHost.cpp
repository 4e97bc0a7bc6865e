/*
 * Plays the host for filter code: it fills in a filter record, answers suite requests by name, and
 * serves image tiles from plain vectors. Filter code puts rectangles into the record and calls
 * Advance, which copies the input and the selection into buffers and points the record at them. An
 * output rectangle gets a zeroed buffer, which is copied to output at the next Advance, so the
 * last tile needs one more request. The callbacks are static and find their object through one
 * shared pointer, so the host built last is the one served.
 */
#include "FakeFilterHost.h"

#include <algorithm>
#include <cstring>

#include "ActionDescriptorSuite.h"
#include "HostHandles.h"

namespace {
// The host's callbacks have no argument for an object, hence this pointer. When two hosts live at
// once, the first must be done with, its last flush included, before the second is built.
FakeFilterHost* sHost = nullptr;

size_t Area(const VRect& r)
{
    // A side that is negative counts as 0, so a reversed rectangle such as {10, 0, 5, 8} is empty
    // and not a huge unsigned number.
    return static_cast<size_t>(std::max(r.bottom - r.top, 0)) * static_cast<size_t>(std::max(r.right - r.left, 0));
}
} // namespace

const PSActionDescriptorProcs& Descriptors() { return ActionDescriptorSuite::Procs(); }

PIActionDescriptor DescriptorWithInteger64(DescriptorKeyID key, int64_t value)
{
    // The caller owns the descriptor and frees it.
    PIActionDescriptor d = nullptr;
    static_cast<void>(Descriptors().Make(&d));
    static_cast<void>(Descriptors().PutInteger64(d, key, value));
    return d;
}

FakeFilterHost::FakeFilterHost(int32_t mode, int32_t width, int32_t height)
{
    sHost = this;
    // Depth and plane count come from the mode number alone: mode 11 gives 2 bytes and 3 planes,
    // mode 13 gives 2 bytes and 4 planes, mode 16 gives 4 bytes and 3 planes.
    bytesPerSample = (mode >= 10 && mode <= 15) ? 2 : (mode >= 16 ? 4 : 1);
    planes = (mode == 1 || mode == 10 || mode == 17) ? 1 : ((mode == 4 || mode == 13) ? 4 : 3);
    m_record.imageMode = mode;
    // Vertical comes first in a VPoint, unlike in the constructor's arguments.
    m_record.wholeSize = VPoint{height, width};
    m_record.imageSize = m_record.wholeSize;
    m_record.filterRect = VRect{0, 0, height, width};
    m_record.filterCase = kFilterCaseFlatImageNoSelection;
    m_record.advanceState = &FakeFilterHost::Advance;
    m_record.handleProcs = const_cast<HandleProcs*>(&HostHandles::Procs());
    m_basic.AcquireSuite = &FakeFilterHost::Acquire;
    m_basic.ReleaseSuite = &FakeFilterHost::Release;
    m_record.sSPBasic = &m_basic;
    m_record.descriptorParameters = &m_parameters;
    m_suites[kPSActionDescriptorSuiteName] = &ActionDescriptorSuite::Procs();
}

FakeFilterHost::~FakeFilterHost()
{
    HostHandles::Dispose(m_parameters.descriptor);
    // A host built later may have taken the place already; clearing it then would cut that one
    // off.
    if (sHost == this)
        sHost = nullptr;
}

void FakeFilterHost::SetDescriptor(PIActionDescriptor descriptor, int32_t playInfo)
{
    // The old handle goes first, because the next line overwrites the only field that holds it.
    HostHandles::Dispose(m_parameters.descriptor);
    m_parameters = PIDescriptorParameters{};
    m_parameters.playInfo = playInfo;
    if (descriptor != nullptr)
        static_cast<void>(Descriptors().AsHandle(descriptor, &m_parameters.descriptor));
    m_record.descriptorParameters = &m_parameters;
}

PIActionDescriptor FakeFilterHost::RecordedDescriptor() const
{
    // Each call makes a new descriptor from the stored handle, for the caller to free; without a
    // handle the answer is null.
    PIActionDescriptor d = nullptr;
    if (m_parameters.descriptor != nullptr)
        static_cast<void>(Descriptors().HandleToDescriptor(m_parameters.descriptor, &d));
    return d;
}

int64_t FakeFilterHost::SampleIndex(int32_t x, int32_t y, int32_t plane) const
{
    const int32_t all = planes + layerMaskPlanes;
    // A byte offset into interleaved samples, layer mask planes included. At width 40 with 3 + 1
    // planes of 2 bytes, (5, 7, 3) is ((7 * 40 + 5) * 4 + 3) * 2 = 2286.
    return ((int64_t{y} * m_record.wholeSize.h + x) * all + plane) * bytesPerSample;
}

SPErr FakeFilterHost::Acquire(const char* name, int32_t, const void** suite)
{
    const auto found = sHost->m_suites.find(name);
    if (found == sHost->m_suites.end() || found->second == nullptr)
        return kSPSuiteNotFoundError;
    *suite = found->second;
    return 0;
}

SPErr FakeFilterHost::Release(const char*, int32_t) { return 0; }

OSErr FakeFilterHost::Advance() { return sHost->Serve(); }

void FakeFilterHost::CommitOutput()
{
    const VRect& r = m_outArea;
    if (Area(r) == 0 || m_out.empty())
        return;
    // The plane range and the row bytes are read from the record now, not at the time of the
    // request, so the filter must leave them as they were until this commit.
    const int32_t count = m_record.outHiPlane - m_record.outLoPlane + 1;
    // Output takes its size from image, so image has to be filled first. Tiles that are not
    // written stay 0.
    if (output.size() != image.size())
        output.assign(image.size(), 0);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            for (int32_t p = 0; p < count; ++p)
                std::memcpy(&output[static_cast<size_t>(SampleIndex(x, y, p))],
                            &m_out[static_cast<size_t>(((y - r.top) * m_record.outRowBytes) +
                                                       ((x - r.left) * count + p) * bytesPerSample)],
                            static_cast<size_t>(bytesPerSample));
    // An empty buffer marks the tile as stored, so a further request does not copy it again.
    m_out.clear();
}

OSErr FakeFilterHost::Serve()
{
    // A set failure returns before the commit, so a tile still waiting does not reach output.
    if (failAdvance != 0)
        return failAdvance;
    // Has to come before the output part below, which reuses the buffer and replaces m_outArea.
    CommitOutput();
    const FilterRecord& r = m_record;
    // Cleared for every request, so a rectangle left empty gives a null pointer and not the data
    // of the tile before.
    m_record.inData = m_record.outData = m_record.maskData = nullptr;
    if (Area(r.inRect) > 0) {
        inRequests.push_back(r.inRect);
        const int32_t count = r.inHiPlane - r.inLoPlane + 1;
        const int32_t width = r.inRect.right - r.inRect.left;
        // Rows are packed without padding: 512 columns of 3 two-byte samples make 3072 bytes. The
        // buffer is reused, so the pointer holds until the next request.
        m_record.inRowBytes = width * count * bytesPerSample;
        m_in.assign(static_cast<size_t>(m_record.inRowBytes) * (r.inRect.bottom - r.inRect.top), 0);
        for (int32_t y = r.inRect.top; y < r.inRect.bottom; ++y)
            for (int32_t x = r.inRect.left; x < r.inRect.right; ++x)
                for (int32_t p = 0; p < count; ++p)
                    std::memcpy(&m_in[static_cast<size_t>((y - r.inRect.top) * m_record.inRowBytes +
                                                          ((x - r.inRect.left) * count + p) * bytesPerSample)],
                                &image[static_cast<size_t>(SampleIndex(x, y, r.inLoPlane + p))],
                                static_cast<size_t>(bytesPerSample));
        m_record.inData = m_in.data();
    }
    // A test that sets no selection gets a null maskData, and the request is not logged either.
    if (Area(r.maskRect) > 0 && !selection.empty()) {
        maskRequests.push_back(r.maskRect);
        const int32_t width = r.maskRect.right - r.maskRect.left;
        m_record.maskRowBytes = width;
        m_mask.assign(static_cast<size_t>(width) * (r.maskRect.bottom - r.maskRect.top), 0);
        for (int32_t y = r.maskRect.top; y < r.maskRect.bottom; ++y)
            std::memcpy(&m_mask[static_cast<size_t>((y - r.maskRect.top) * width)],
                        &selection[static_cast<size_t>(y) * r.wholeSize.h + r.maskRect.left],
                        static_cast<size_t>(width));
        m_record.maskData = m_mask.data();
    }
    if (Area(r.outRect) > 0) {
        outRequests.push_back(r.outRect);
        const int32_t count = r.outHiPlane - r.outLoPlane + 1;
        m_record.outRowBytes = (r.outRect.right - r.outRect.left) * count * bytesPerSample;
        m_out.assign(static_cast<size_t>(m_record.outRowBytes) * (r.outRect.bottom - r.outRect.top), 0);
        m_record.outData = m_out.data();
        // Kept apart from the record, because the filter will have put its next rectangle into
        // outRect by the time this tile is committed.
        m_outArea = r.outRect;
        // Written back at the next request; a test reads output after
        // asking once more with an empty rectangle.
    }
    return 0;
}
