#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ZarvelPluginInterface.h"

// A filter host in the test process: one image in memory, a filter record
// whose advanceState serves the requested input, mask and output areas,
// and a basic suite whose suites a test chooses (the descriptor suite and
// handle procedures are the emulated host's). One lives at a time.
class FakeFilterHost {
public:
    FakeFilterHost(int32_t mode, int32_t width, int32_t height);
    ~FakeFilterHost();
    FakeFilterHost(const FakeFilterHost&) = delete;
    FakeFilterHost& operator=(const FakeFilterHost&) = delete;

    // Samples of the host image, interleaved (colour, then transparency,
    // then the layer mask when there is one), at the mode's depth.
    std::vector<uint8_t> image;
    std::vector<uint8_t> selection;  // one byte a pixel, when the case has one
    std::vector<uint8_t> output;     // what the filter wrote, same layout as image
    int32_t planes = 3;              // colour + transparency planes
    int32_t layerMaskPlanes = 0;     // 1: the layer mask comes as one more plane
    int32_t bytesPerSample = 1;
    std::vector<VRect> inRequests;   // every input rectangle asked for
    std::vector<VRect> outRequests;
    std::vector<VRect> maskRequests;
    OSErr failAdvance = 0;           // answered by advanceState when not 0

    FilterRecord& Record() { return m_record; }
    // Sets the descriptor parameters: a handle made from the descriptor
    // (none when null) and the play option.
    void SetDescriptor(PIActionDescriptor descriptor, int32_t playInfo);
    // The descriptor the record's parameters hold now, or null (caller
    // frees it).
    PIActionDescriptor RecordedDescriptor() const;
    void RemoveDescriptorParameters() { m_record.descriptorParameters = nullptr; }
    // The suite a name hands out from now on (null: refused).
    void Provide(const std::string& name, const void* suite) { m_suites[name] = suite; }
    int64_t SampleIndex(int32_t x, int32_t y, int32_t plane) const;
    // Takes in what the filter wrote to the last output area.
    void Flush() { CommitOutput(); }

private:
    static OSErr Advance();
    static SPErr Acquire(const char* name, int32_t version, const void** suite);
    static SPErr Release(const char* name, int32_t version);
    OSErr Serve();
    void CommitOutput();

    FilterRecord m_record{};
    SPBasicSuite m_basic{};
    PIDescriptorParameters m_parameters{};
    std::map<std::string, const void*> m_suites;
    std::vector<uint8_t> m_in, m_out, m_mask;
    VRect m_outArea{};
};

// The emulated host's descriptor suite.
const PSActionDescriptorProcs& Descriptors();
// A new descriptor with one 64-bit integer (caller frees it).
PIActionDescriptor DescriptorWithInteger64(DescriptorKeyID key, int64_t value);
