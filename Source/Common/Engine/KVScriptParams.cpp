/*
 * Moves plug-in settings in and out of Photoshop action descriptors. The constructor acquires the
 * descriptor suite, and the readers go through HasKey, so a missing suite or descriptor looks like
 * a missing key. Settings travel either as recorded bytes or as the 64-bit address of a live
 * object. Such an address is looked up among the registered objects before it is used as a
 * pointer.
 */
#include "KVScriptParams.h"

#include <new>

#include "ProStateData.h"
#include "ZarvelErrors.h"
#include "ZarvelLiveObjects.h"
#include "ZarvelPSImageCache.h"

namespace {

// Frees a descriptor made here however the filling ends.
struct DescriptorHolder {
    // Held by reference, so the suite must stay acquired until the holder has gone.
    const PSActionDescriptorProcs& suite;
    PIActionDescriptor descriptor = nullptr;
    ~DescriptorHolder()
    {
        if (descriptor != nullptr)
            suite.Free(descriptor);
    }
};

} // namespace

KVScriptParams::KVScriptParams(const FilterRecord* record) : m_record(record)
{
    if (record == nullptr || record->sSPBasic == nullptr || record->sSPBasic->AcquireSuite == nullptr)
        return;
    const void* suite = nullptr;
    if (record->sSPBasic->AcquireSuite(kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion, &suite) == 0)
        m_suite = static_cast<const PSActionDescriptorProcs*>(suite);
}

// A non-null m_suite implies that the record and its sSPBasic were there, so neither is tested
// again. The record must outlive this object.
KVScriptParams::~KVScriptParams()
{
    if (m_suite != nullptr && m_record->sSPBasic->ReleaseSuite != nullptr)
        m_record->sSPBasic->ReleaseSuite(kPSActionDescriptorSuiteName, kPSActionDescriptorSuiteVersion);
}

bool KVScriptParams::HasKey(PIActionDescriptor descriptor, DescriptorKeyID key) const
{
    // The call must succeed and the answer be nonzero; an error counts as an absent key.
    Boolean has = 0;
    return descriptor != nullptr && m_suite != nullptr && m_suite->HasKey(descriptor, key, &has) == 0 && has != 0;
}

int KVScriptParams::ReadData(PIActionDescriptor descriptor, DescriptorKeyID key, std::string& bytes) const
{
    if (!HasKey(descriptor, key))
        return kZarvelErrParm;
    int32_t length = 0;
    if (const SPErr error = m_suite->GetDataLength(descriptor, key, &length); error != 0)
        return error;
    // The length comes from the descriptor, so it is bounded before any memory is taken for it.
    if (length < 0 || length > kMaxDataBytes)
        return kZarvelErrParm;
    std::string buffer;
    try {
        buffer.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return kNoBuffer;
    }
    // Zero length is valid: it gives an empty string without a call to GetData.
    if (length > 0)
        if (const SPErr error = m_suite->GetData(descriptor, key, buffer.data()); error != 0)
            return error;
    // The caller's string changes only here, after every step has succeeded.
    bytes = std::move(buffer);
    return 0;
}

int KVScriptParams::Write(const Filler& fill, int32_t recordInfo) const
{
    if (m_record == nullptr || m_record->descriptorParameters == nullptr || m_suite == nullptr ||
        m_record->handleProcs == nullptr)
        return kZarvelErrParm;
    PIDescriptorParameters& parameters = *m_record->descriptorParameters;
    // The old handle is disposed of and cleared before the new descriptor is built. If a later
    // step fails, the record has no descriptor instead of a pointer to a freed one.
    if (parameters.descriptor != nullptr) {
        m_record->handleProcs->disposeProc(parameters.descriptor);
        parameters.descriptor = nullptr;
    }
    // Frees the descriptor on success as well: the record keeps the handle made from it, not the
    // descriptor.
    DescriptorHolder holder{*m_suite};
    if (const SPErr error = m_suite->Make(&holder.descriptor); error != 0)
        return error;
    if (const SPErr error = fill(*m_suite, holder.descriptor); error != 0)
        return error;
    PIDescriptorHandle handle = nullptr;
    if (const SPErr error = m_suite->AsHandle(holder.descriptor, &handle); error != 0)
        return error;
    parameters.descriptor = handle;
    parameters.recordInfo = recordInfo;
    return 0;
}

// Exceptions from the load callback end here as an error code and do not reach the caller.
int KVScriptParams::ReadRecorded(PIActionDescriptor descriptor, DescriptorKeyID key,
                                 const std::function<int(const std::string& bytes)>& load) const
{
    try {
        std::string bytes;
        if (const int status = ReadData(descriptor, key, bytes); status != 0)
            return status;
        return load(bytes);
    } catch (...) {
        return kZarvelErrParm;
    }
}

int KVScriptParams::WriteRecorded(DescriptorKeyID key, const std::function<int(std::string& bytes)>& save) const
{
    int status = 0;
    try {
        std::string bytes;
        status = save(bytes);
        // When save fails, Write is not called, and the descriptor already in the record stays.
        if (status == 0)
            status = Write(
                [&](const PSActionDescriptorProcs& suite, PIActionDescriptor descriptor) -> SPErr {
                    if (const SPErr error =
                            suite.PutData(descriptor, key, static_cast<int32_t>(bytes.size()), bytes.data());
                        error != 0)
                        return error;
                    // A live address means nothing in a recording, so 0 is stored; ReadAddress
                    // gives the same 0 for an absent key.
                    return suite.PutInteger64(descriptor, keySetImage, 0);
                },
                kRecordOptionSettings);
    } catch (...) {
        status = kZarvelErrParm;
    }
    if (status != 0)
        ZARVEL_LOG_EVENT(status);
    return status;
}

int KVScriptParams::ReadAddress(PIActionDescriptor descriptor, DescriptorKeyID key, uint64_t& address) const
{
    address = 0;
    // An absent key is not an error: the status is 0 and so is the address.
    if (!HasKey(descriptor, key))
        return 0;
    int64_t value = 0;
    if (const SPErr error = m_suite->GetInteger64(descriptor, key, &value); error != 0)
        return ZARVEL_LOGGED(error);
    address = static_cast<uint64_t>(value);
    return 0;
}

// Success can still leave out null, when the key is absent or holds 0, so callers must test both.
// A nonzero address that belongs to no live cache is an error.
int KVScriptParams::ReadCache(PIActionDescriptor descriptor, DescriptorKeyID key, ZarvelPSImageCache*& out) const
{
    out = nullptr;
    uint64_t address = 0;
    if (const int status = ReadAddress(descriptor, key, address); status != 0 || address == 0)
        return status;
    out = ZarvelPSImageCache::FromAddress(address);
    if (out != nullptr)
        return 0;
    ZarvelErrors::LogEntry("KVScriptParams::ReadCache> no live image cache at 0x%llx\n",
                           static_cast<unsigned long long>(address));
    ZARVEL_LOG_EVENT(kZarvelErrPARM);
    return kZarvelErrPARM;
}

int KVScriptParams::ReadSettings(PIActionDescriptor descriptor, DescriptorKeyID key, ProStateData*& out) const
{
    out = nullptr;
    uint64_t address = 0;
    if (const int status = ReadAddress(descriptor, key, address); status != 0)
        return status;
    void* object = nullptr;
    // Unlike in ReadCache, an address of 0 is passed on too, and Resolve decides its status. The
    // kind is the one Create registers its copies under.
    const int status = ZarvelLiveObjects::Resolve(KVSettingsHandOver::kKind, address, object);
    out = static_cast<ProStateData*>(object);
    return status;
}

namespace KVSettingsHandOver {

// The caller owns the copy and must end it with Delete, which also takes it off the register.
ProStateData* Create(const ProStateData& settings)
{
    auto* copy = new ProStateData(settings);
    ZarvelLiveObjects::Add(kKind, copy);
    return copy;
}

void Delete(ProStateData* settings)
{
    if (settings == nullptr)
        return;
    // Taken off the register before the memory goes, so that ReadSettings cannot resolve the
    // address of a deleted object.
    ZarvelLiveObjects::Remove(kKind, settings);
    delete settings;
}

} // namespace KVSettingsHandOver
