/*
 * Carries image transfers along one of two routes. With a filter or selection record, the
 * installed direct function is called and its answer returned. Without one, EventPlay puts the
 * cache's address into a descriptor and plays an event. PlayedRead prepares the cache's mask flag
 * and status before the play and judges both the play's result and that status afterwards, while
 * PlayedWrite hands back the first non-zero code. A record is of use only once its direct function
 * is installed; a play needs the basic suite set first.
 */
#include "ZarvelPSImageIO.h"

#include "KVIdentifiers.h"
#include "ZarvelErrors.h"
#include "ZarvelHostLayerActions.h"
#include "ZarvelHostSuite.h"
#include "ZarvelInstallSlot.h"
#include "ZarvelPSImageCache.h"

namespace {

// The filter installs its transfer while its library is initialised.
constinit ZarvelInstallSlot<ZarvelPSImageIO::DirectRead> sDirectRead;
constinit ZarvelInstallSlot<ZarvelPSImageIO::DirectWrite> sDirectWrite;
constinit ZarvelInstallSlot<ZarvelPSImageIO::DirectSelectionWrite> sDirectSelectionWrite;

// The suites of one play, and what the play makes, freed on every path.
class EventPlay {
public:
    EventPlay()
        : m_descriptors(ZarvelHostBasicSuite::Get(), kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion),
          m_control(ZarvelHostBasicSuite::Get(), kPSActionControlSuiteName, kPSActionControlSuiteVersion)
    {
    }
    // The body runs before the suite members are destroyed, so the Free calls still have their
    // suite. A non-null descriptor or result implies that the suite was acquired, since
    // PlayWithAddress is called only after Available().
    ~EventPlay()
    {
        if (m_result != nullptr)
            m_descriptors->Free(m_result);
        if (m_descriptor != nullptr)
            m_descriptors->Free(m_descriptor);
    }
    EventPlay(const EventPlay&) = delete;
    EventPlay& operator=(const EventPlay&) = delete;

    bool Available() const { return m_descriptors && m_control; }

    // Plays the event silently with the address under key. The make, put
    // and identifier steps' codes; the play's result in played.
    SPErr PlayWithAddress(const char* eventID, DescriptorKeyID key, const void* address, SPErr& played)
    {
        played = 0;
        if (const SPErr error = m_descriptors->Make(&m_descriptor); error != 0)
            return error;
        // The descriptor carries only the number, not the cache, so the cache has to stay alive
        // until Play returns.
        if (const SPErr error = m_descriptors->PutInteger64(m_descriptor, key,
                                                            static_cast<int64_t>(reinterpret_cast<uintptr_t>(address)));
            error != 0)
            return error;
        DescriptorTypeID event = 0;
        if (const SPErr error = m_control->StringIDToTypeID(eventID, &event); error != 0)
            return error;
        // The play's own code goes to played and not into the return value, because a read accepts
        // one non-zero code as success.
        played = m_control->Play(&m_result, event, m_descriptor, kPlayOptionSilent);
        return 0;
    }

private:
    ZarvelHostSuite<PSActionDescriptorProcs> m_descriptors;
    ZarvelHostSuite<PSActionControlProcs> m_control;
    PIActionDescriptor m_descriptor = nullptr;
    PIActionDescriptor m_result = nullptr;
};

int PlayedRead(ZarvelPSImageCache* cache)
{
    ZarvelHostLayerActions* actions = ZarvelHostLayerActions::Installed();
    EventPlay play;
    if (actions == nullptr || !play.Available())
        return ZARVEL_LOGGED(kZarvelMissingObject);
    bool hasMask = false, enabled = false;
    if (const int status = actions->GetLayerMaskStatus(hasMask, enabled); status != 0)
        return ZARVEL_LOGGED(status);
    // A mask that exists but is switched off counts as none: hasMask true with enabled false gives
    // false.
    cache->m_readLayerMask = hasMask && enabled;
    // The filter overwrites this with its read's status; a play that never
    // reached the filter leaves it.
    cache->m_readResult = kZarvelMissingObject;
    SPErr played = 0;
    if (const SPErr error = play.PlayWithAddress(KVIdentifiers::kFilterStubBundle, keyGetImage, cache, played);
        error != 0)
        return ZARVEL_LOGGED(error);
    // kGetImageServed is the non-zero answer of a read that worked, so it passes like 0. Neither
    // shows that the cache was filled; the status below decides. With played 0 and m_readResult
    // still kZarvelMissingObject, the read fails.
    if (played != 0 && played != ZarvelPSImageIO::kGetImageServed)
        return ZARVEL_LOGGED(played);
    if (cache->m_readResult != 0)
        return ZARVEL_LOGGED(cache->m_readResult);
    return 0;
}

// The writers' play: the address under SetI; the step's code or the play's
// result, unlogged.
int PlayedWrite(const char* eventID, const ZarvelPSImageCache* cache)
{
    EventPlay play;
    if (!play.Available())
        return kZarvelMissingObject;
    SPErr played = 0;
    if (const SPErr error = play.PlayWithAddress(eventID, keySetImage, cache, played); error != 0)
        return error;
    return played;
}

} // namespace

void ZarvelPSImageIO::SetDirectSelectionWrite(DirectSelectionWrite write)
{
    sDirectSelectionWrite.Install(write);
}

void ZarvelPSImageIO::SetDirectTransfer(DirectRead read, DirectWrite write)
{
    sDirectRead.Install(read);
    sDirectWrite.Install(write);
}

int ZarvelPSImageIO::GetImageFromPS(ZarvelPSImageCache* cache, FilterRecord* record)
{
    if (cache == nullptr)
        return ZARVEL_LOGGED(kZarvelBadArgument);
    try {
        if (record != nullptr) {
            // Read once into a local, so that the null test and the call use the same pointer even
            // if another is installed meanwhile.
            const DirectRead read = sDirectRead.Current();
            return read != nullptr ? read(cache, record) : ZARVEL_LOGGED(kZarvelMissingObject);
        }
        return PlayedRead(cache);
    } catch (...) {
        return ZARVEL_LOGGED(kZarvelUnexpected);
    }
}

int ZarvelPSImageIO::PutImageToPS(const ZarvelPSImageCache* cache, FilterRecord* record)
{
    if (cache == nullptr)
        return kZarvelBadArgument;
    try {
        if (record != nullptr) {
            const DirectWrite write = sDirectWrite.Current();
            return write != nullptr ? write(cache, record) : kZarvelMissingObject;
        }
        return PlayedWrite(KVIdentifiers::kFilterStubBundle, cache);
    } catch (...) {
        return -1;
    }
}

int ZarvelPSImageIO::PutSelectionToPS(const ZarvelPSImageCache* cache, PISelectionParams* params)
{
    if (cache == nullptr)
        return kZarvelBadArgument;
    // Tested before the route is chosen, so a cache without this plane succeeds even when no
    // writer or suite is available.
    if (cache->GetMask(0) == nullptr)
        return 0;
    try {
        if (params != nullptr) {
            const DirectSelectionWrite write = sDirectSelectionWrite.Current();
            return write != nullptr ? write(cache, params) : kZarvelMissingObject;
        }
        return PlayedWrite(KVIdentifiers::kHiddenSelectionEvent, cache);
    } catch (...) {
        return -1;
    }
}
