#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ZarvelPluginInterface.h"

class ZarvelPSImageCache;
struct ProStateData;

// The models' exchange with the host's action system, through the
// descriptor suite (acquired from the filter record's basic suite for the
// life of this object) and the filter record's handle procedures.
//
// Addresses read from descriptors become objects only through the
// process-wide tables of live objects: 0 is absent, anything else unknown
// is refused with "PARM" and logged.
class KVScriptParams {
public:
    // Fills a new descriptor; 0 or the suite's code.
    using Filler = std::function<SPErr(const PSActionDescriptorProcs& suite, PIActionDescriptor descriptor)>;

    explicit KVScriptParams(const FilterRecord* record);
    ~KVScriptParams();
    KVScriptParams(const KVScriptParams&) = delete;
    KVScriptParams& operator=(const KVScriptParams&) = delete;

    // Whether the suite could be had.
    bool IsAvailable() const { return m_suite != nullptr; }

    // False without a descriptor or suite, or when the query fails.
    bool HasKey(PIActionDescriptor descriptor, DescriptorKeyID key) const;

    // The raw data under key. "Parm" without a descriptor, suite or key, or
    // for a length outside 0..64 MiB; -148 when the buffer cannot be had;
    // a suite call's code.
    [[nodiscard]] int ReadData(PIActionDescriptor descriptor, DescriptorKeyID key, std::string& bytes) const;

    // Replaces the descriptor the filter record's parameters hold with a new
    // one filled by fill, and sets the record-info field. "Parm" when the
    // record has no descriptor parameters, suite or handle procedures; the
    // suite's or fill's code.
    [[nodiscard]] int Write(const Filler& fill, int32_t recordInfo) const;

    // Recorded settings of a model: the bytes under key, handed to load.
    // ReadData's codes or load's; any exception becomes "Parm".
    [[nodiscard]] int ReadRecorded(PIActionDescriptor descriptor, DescriptorKeyID key,
                                   const std::function<int(const std::string& bytes)>& load) const;
    // Records a model's settings: key = the bytes save makes and SetI = 0,
    // record info 2. save's or Write's code, logged; any exception "Parm".
    [[nodiscard]] int WriteRecorded(DescriptorKeyID key, const std::function<int(std::string& bytes)>& save) const;

    // A cache address (GetI, SetI, Abov, Blow): null for 0 or a missing key.
    [[nodiscard]] int ReadCache(PIActionDescriptor descriptor, DescriptorKeyID key, ZarvelPSImageCache*& out) const;
    // A handed-over settings address (BaAS): null for 0 or a missing key.
    [[nodiscard]] int ReadSettings(PIActionDescriptor descriptor, DescriptorKeyID key, ProStateData*& out) const;

    static constexpr int32_t kMaxDataBytes = 64 << 20;
    static constexpr int kNoBuffer = -148;

private:
    [[nodiscard]] int ReadAddress(PIActionDescriptor descriptor, DescriptorKeyID key, uint64_t& address) const;

    const FilterRecord* m_record;
    const PSActionDescriptorProcs* m_suite = nullptr;
};

// Settings handed to the batch plug-in by address: a heap copy entered in
// the live-object table, so the receiver's lookup can trust it.
namespace KVSettingsHandOver {
constexpr const char* kKind = "ProStateData";
// A registered heap copy; the receiver deletes it with Delete.
ProStateData* Create(const ProStateData& settings);
// Removes it from the table and deletes it; null is allowed.
void Delete(ProStateData* settings);
} // namespace KVSettingsHandOver
