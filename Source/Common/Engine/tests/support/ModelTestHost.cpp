/*
 * Gives model tests a filter record to work on, reads back the descriptor left in it, and builds
 * descriptors and skin library files as input. Recorded parses the handle's bytes into a separate
 * copy and RecordedKeys lists the keys of that copy, while the handle itself stays with the record
 * until the destructor disposes of it.
 */
#include "ModelTestHost.h"

#include <fstream>

#include "BasicSuite.h"
#include "DescriptorCodec.h"
#include "HostHandles.h"

ModelTestHost::ModelTestHost()
{
    // The record points into this very object, so the host must outlive every use of the record.
    m_record.descriptorParameters = &m_parameters;
    m_record.sSPBasic = BasicSuite::Procs();
    m_record.handleProcs = const_cast<HandleProcs*>(&HostHandles::Procs());
}

ModelTestHost::~ModelTestHost() { HostHandles::Dispose(m_parameters.descriptor); }

std::unique_ptr<ActionDescriptorRecord> ModelTestHost::Recorded() const
{
    if (m_parameters.descriptor == nullptr)
        return nullptr;
    const int32_t size = HostHandles::GetSize(m_parameters.descriptor);
    const auto* bytes = static_cast<const uint8_t*>(HostHandles::Lock(m_parameters.descriptor, 0));
    std::unique_ptr<ActionDescriptorRecord> parsed;
    // Parsing has to finish before the unlock, since the bytes are read straight from the locked
    // handle.
    const SPErr error = DescriptorCodec::Parse(bytes, static_cast<size_t>(size), parsed);
    HostHandles::Unlock(m_parameters.descriptor);
    // Null therefore means no descriptor or one that does not parse; RecordedKeys answers an empty
    // list for both.
    return error == 0 ? std::move(parsed) : nullptr;
}

std::vector<std::string> ModelTestHost::RecordedKeys() const
{
    std::vector<std::string> keys;
    if (const auto recorded = Recorded())
        for (const DescriptorItem& item : recorded->items)
            keys.push_back(KeyText(item.key));
    return keys;
}

// Takes the high byte first: 0x41424344 gives "ABCD".
std::string KeyText(DescriptorKeyID key)
{
    return {static_cast<char>(key >> 24), static_cast<char>(key >> 16), static_cast<char>(key >> 8),
            static_cast<char>(key)};
}

ActionDescriptorRecord DescriptorWithData(DescriptorKeyID key, const std::string& bytes)
{
    ActionDescriptorRecord record;
    record.Put(key, typeRawData, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return record;
}

void WriteSkinLibrary(const std::string& folder, const std::string& name, uint8_t minSaturation,
                      uint8_t maxSaturation, uint8_t minHue, uint8_t maxHue, const std::vector<SkinColorRecord>& records)
{
    std::string bytes(KVSkinLibrary::kHeaderBytes, '\0');
    // The name should fit in 14 bytes, because the ranges written next start at byte 14.
    bytes.replace(0, name.size(), name);
    bytes[14] = static_cast<char>(minSaturation);
    bytes[15] = static_cast<char>(maxSaturation);
    bytes[16] = static_cast<char>(minHue);
    bytes[17] = static_cast<char>(maxHue);
    const auto count = static_cast<uint32_t>(records.size());
    // Stores the count low byte first: 300 records give 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[22 + static_cast<size_t>(i)] = static_cast<char>(count >> (8 * i));
    // Records go out as they lie in memory, so a change to the struct's layout changes the file.
    for (const SkinColorRecord& r : records)
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    std::ofstream(folder + "/" + name + "V2.dat", std::ios::binary) << bytes;
}
