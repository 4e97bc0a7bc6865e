#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "HostEventTarget.h"
#include "HostImage.h"
#include "PSChannelPorts.h"
#include "PSEntryPoint.h"
#include "PSImageRec.h"
#include "SharedOutputRows.h"
#include "ZarvelCacheRef.h"
#include "ZarvelPluginInterface.h"
#include "ZarvelSelectionRecord.h"

class DocumentColourWorld;
class PSPlugin;

// The emulated host: one open document, the filter record built for it
// and the calls that run a filter or an automation entry against it.
// Events the automation plug-in plays reach the filter through the same
// emulator. The procedures that get no context from the plug-in
// (advanceState, the event procedures, the suite's monitor colours) act on
// the current emulator, the one constructed or playing last; one lives at
// a time. Channel ports and colour services are handed what they use.
//
// Failures inside are 16-bit statuses (HostStatus) caught where the host
// answers the plug-in or the caller.
class PSEmulator final : public HostEventTarget {
public:
    // Load statuses.
    static constexpr OSErr kLoadUnsupportedMode = 17404;
    static constexpr OSErr kLoadOutOfMemory = 130;
    static constexpr OSErr kLoadFailed = 17401;
    // An event on a layer that a plug-in played and that neither the host
    // nor a loaded entry carries out; ErrorMessage() names it.
    static constexpr SPErr kEventNotCarriedOut = ZarvelFourCC("!IMP");

    explicit PSEmulator(void* platformData = nullptr);
    ~PSEmulator();
    PSEmulator(const PSEmulator&) = delete;
    PSEmulator& operator=(const PSEmulator&) = delete;

    // Opens an in-memory image as the document. 0, 17404 for a mode or
    // layout the host does not take, 130 when it cannot be held (too large
    // for the host or out of memory), 17401 for anything else. The reason
    // is in ErrorMessage().
    [[nodiscard]] OSErr LoadImage(const HostImage& image);
    // The document as it stands, samples back in the file's range: what
    // the plug-ins wrote, at the document's current size.
    [[nodiscard]] OSErr TakeResult(HostImage& image);

    // The document built row by row, straight from a file reader: make
    // room (0, 17404 or 130 as LoadImage), fill each source row in the
    // host's range, then open the document. The output shares the source's
    // rows until a plug-in writes them.
    [[nodiscard]] OSErr CreateDocument(int32_t mode, int32_t width, int32_t height, bool withSelection);
    uint8_t* DocumentRow(int32_t y) const;
    uint8_t* DocumentMaskRow(int32_t y) const;
    void OpenDocument(int32_t resolutionUnit, double hResolution, double vResolution,
                      const std::vector<uint8_t>& iccProfile);

    // The result read row by row: first FinishResult (the plug-ins' last
    // output is written into the document), then the output's rows in the
    // host's range; a row no plug-in wrote is the document's own.
    [[nodiscard]] OSErr FinishResult();
    const uint8_t* ResultRow(int32_t y) const;
    bool ResultRowIsDocumentRow(int32_t y) const { return m_outputRows.IsShared(y); }

    struct DocumentInfo {
        int32_t mode = 0;
        int32_t planes = 0;
        int32_t planeBytes = 1;
        int32_t width = 0;
        int32_t height = 0;
        int32_t resolutionUnit = 1;
        double hResolution = 72.0;
        double vResolution = 72.0;
    };
    // The document's description as plug-ins and events left it.
    const DocumentInfo& Document() const { return m_info; }
    const std::string& ErrorMessage() const { return m_errorMessage; }

    // Runs the selectors of a filter entry. Answers 0 or 0x7F00 for any
    // failing selector; *pluginResult, when given, receives the plug-in's
    // own result of the failing selector (0 when none failed), so a caller
    // can tell a cancel from a failure.
    [[nodiscard]] OSErr CallFilterPlugin(const PSEntryPoint& entry, PIActionDescriptor* result,
                                         PIActionDescriptor descriptor, int32_t playOption,
                                         int16_t* pluginResult = nullptr);
    // "Reload", "Do It", "Unload"; 1 when "Reload" is refused, else the
    // "Do It" answer.
    [[nodiscard]] SPErr CallAutomationPlugin(const PSEntryPoint& entry, PIActionDescriptor* result,
                                             PIActionDescriptor descriptor, int32_t playOption);
    // The same against whatever event target is current (a host of
    // several documents).
    [[nodiscard]] static SPErr CallAutomationEntry(const PSEntryPoint& entry, PIActionDescriptor* result,
                                                   PIActionDescriptor descriptor, int32_t playOption);
    [[nodiscard]] SPErr CallEntryPoint(const PSEntryPoint& entry, PIActionDescriptor* result,
                                       PIActionDescriptor descriptor, int32_t playOption);
    [[nodiscard]] SPErr RunFilterPlugin(const PSPlugin& plugin);
    [[nodiscard]] SPErr RunAutomationPlugin(const PSPlugin& plugin);

    // The filter record's procedures.
    static OSErr AdvanceState();
    static Boolean TestAbort();
    static void UpdateProgress(int32_t done, int32_t total);
    static OSErr DisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                               void* platformContext);
    static OSErr ColorServices(ColorServicesInfo* info);

    static OSErr ReportError(OSErr error) { return error ? kFilterCallFailed : OSErr{0}; }
    bool StillToGo() const;

    // HostEventTarget.
    [[nodiscard]] SPErr PlayEvent(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                                  int32_t playInfo) override;
    [[nodiscard]] SPErr Get(PIActionDescriptor* result, const ActionReferenceRecord& reference) override;

    // Refuses an event nothing carries out, with the reason in
    // ErrorMessage() and the event log.
    [[nodiscard]] SPErr RefuseEvent(DescriptorEventID event,
                                    const char* why = "it holds one document, its layers copies of it, without history");
    [[nodiscard]] SPErr PlayEventCrop(PIActionDescriptor descriptor);
    [[nodiscard]] SPErr PlayEventImageSize(PIActionDescriptor descriptor);
    PIActionDescriptor NewApplicationDescriptor() const;
    PIActionDescriptor NewDocumentDescriptor() const;
    PIActionDescriptor NewBackgroundLayerDescriptor() const;
    PIActionDescriptor NewTargetLayerDescriptor() const { return NewBackgroundLayerDescriptor(); }
    PIActionDescriptor NewTargetChannelDescriptor() const;

    // A selection plug-in's record for the open document: what the plug-in
    // writes into its new-selection channel (8 bits a sample, in tiles of
    // kSelectionTile) becomes the document's selection at TakeNewSelection.
    // Null without a document or when the channel cannot be held.
    static constexpr int32_t kSelectionTile = 64;
    PISelectionParams* NewSelectionParameters();
    // The written channel becomes the document's selection; a document
    // without one gains it. 0, -108 when it cannot be held, -50 without a
    // written channel.
    [[nodiscard]] OSErr TakeNewSelection();

    // Layers over the background, bottom to top: duplicates of the target
    // layer ('Dplc'), each with an opacity plane that a delete ('Dlt '
    // without a layer) clears where the document is selected; shown or
    // hidden ('Shw ', 'Hd  '), made the target ('slct') and deleted ('Dlt '
    // of a layer). Visible layers are composed over the document in
    // TakeResult. A crop or resize is refused while there are layers.
    size_t LayerCount() const { return m_layers.size(); }

    FilterRecord& Record() { return m_record; }
    // The selectors sent to filter entries, in order, since construction.
    const std::vector<int16_t>& SelectorLog() const { return m_selectorLog; }
    void SetDocumentName(std::string name) { m_documentName = std::move(name); }

private:
    struct Layer {
        int32_t id = 0;
        bool visible = true;
        ZarvelCacheRef pixels;
        std::vector<uint8_t> opacity;  // one byte a pixel, 255 opaque
    };
    // The layer a reference names: 0 for the background; false for an
    // identifier no layer has. Forms other than the target, the background
    // and an identifier name the background.
    bool FindLayer(const ActionReferenceRecord& reference, int32_t& id) const;
    Layer* LayerWithID(int32_t id);
    // The layer events; false when the event is not one of them.
    bool PlayLayerEvent(DescriptorEventID event, PIActionDescriptor descriptor, SPErr& status);
    [[nodiscard]] SPErr DuplicateLayer(int32_t id);
    [[nodiscard]] SPErr DeleteLayer(int32_t id);
    void DeleteSelectedPixels();
    void ComposeLayers(HostImage& image) const;
    PIActionDescriptor NewLayerDescriptor(const Layer& layer) const;

    void BuildFilterRecord();
    void Clear();
    [[nodiscard]] OSErr Advance();
    [[nodiscard]] OSErr RunSelector(int16_t selector, int16_t& pluginResult);
    [[nodiscard]] OSErr ResizeDocument(int32_t width, int32_t height, bool resample, int32_t top, int32_t left);
    void AttachDocument();
    void MakeCurrent();
    void DropColourWorld();
    Fixed ResolutionFixed(double resolution) const;
    double ResolutionPerInch() const;

    DocumentInfo m_info;
    std::string m_documentName;
    std::string m_errorMessage;
    std::vector<uint8_t> m_iccProfile;
    Handle m_iccHandle = nullptr;
    std::unique_ptr<DocumentColourWorld> m_colourWorld;
    intptr_t m_data = 0;
    FilterRecord m_record{};
    const PSEntryPoint* m_entry = nullptr;
    PIDescriptorParameters m_descriptorParameters{};
    ReadImageDocumentDesc m_documentDesc{};
    BigDocumentStruct m_bigDocument{};
    ZarvelCacheRef m_sourceCache;
    ZarvelCacheRef m_outputCache;
    SharedOutputRows m_outputRows;
    bool m_hasSelection = false;
    PSImageRec m_source;
    PSImageRec m_output;
    PSImageRec m_selection;
    PSImageRec m_inBuffer;
    PSImageRec m_outBuffer;
    PSImageRec m_maskBuffer;
    std::array<ReadChannelDesc, 4> m_channels{};
    std::array<ChannelPortRecord, 4> m_readPorts{};
    std::array<ChannelPortRecord, 4> m_writePorts{};
    std::vector<int16_t> m_selectorLog;
    ZarvelCacheRef m_newSelectionCache;
    PSImageRec m_newSelection;
    ChannelPortRecord m_newSelectionPort{};
    WriteChannelDesc m_newSelectionChannel{};
    PISelectionParams m_selectionParams{};
    std::vector<Layer> m_layers;
    int32_t m_targetLayer = 0;
    int32_t m_nextLayerID = 2;
};
