#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostEventTarget.h"
#include "HostImage.h"
#include "ImageIO/ImageProperties.h"

// The emulated host with several open documents, for work that opens,
// resizes, converts, watermarks, saves and closes files through the
// host's events (a batch run). It carries out itself: open ("Opn "),
// save as a copy ("save": TIFF with LZW, JPEG with quality 0..12, PSD,
// PNG, the document's own kind), close ("Cls "), make a document active
// ("slct"), image size ("ImgS", a real resampling), the mode change to
// 8 bits ("CnvM"), conversion to a named profile ("convertToProfile"),
// select all or none, copy and paste (the pasted image is a layer over the
// document, moved by "move" and merged when the document is saved), and
// answers the queries on the application and its documents. A plug-in's
// event runs the plug-in against the active document in an emulator of
// its own. Any other event answers "!IMP": never a silent success. A
// failed event whose reason the host knows answers a result descriptor
// holding it as a string under kKeyMessage.
class HostDocumentSet final : public HostEventTarget {
public:
    static constexpr SPErr kNotCarriedOut = ZarvelFourCC("!IMP");
    static constexpr SPErr kNoSuchDocument = -1728;
    static constexpr SPErr kNoSelection = -25920;
    // The key of the message a failed event's result descriptor holds.
    static constexpr DescriptorKeyID kKeyMessage = ZarvelFourCC("Msge");

    // Becomes the current event target; the previous one is current again
    // when this goes.
    HostDocumentSet();
    ~HostDocumentSet();
    HostDocumentSet(const HostDocumentSet&) = delete;
    HostDocumentSet& operator=(const HostDocumentSet&) = delete;

    struct Document {
        int32_t id = 0;
        std::string path;  // the file it was opened from
        std::string name;
        HostImage image;
        ImageProperties properties;
        std::optional<HostImage> layer;  // a pasted image over the document
        int32_t layerLeft = 0;
        int32_t layerTop = 0;
        std::string layerName;
    };

    // 0 or the reading's status; the new document becomes active. A file
    // that is open already becomes active, without a second document.
    [[nodiscard]] SPErr Open(const std::string& path);
    size_t Count() const { return m_documents.size(); }
    Document* Active();
    const std::string& ErrorMessage() const { return m_errorMessage; }

    [[nodiscard]] SPErr PlayEvent(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                                  int32_t playInfo) override;
    [[nodiscard]] SPErr Get(PIActionDescriptor* result, const ActionReferenceRecord& reference) override;

private:
    SPErr CarryOut(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                   int32_t playInfo);
    SPErr Save(PIActionDescriptor descriptor);
    SPErr Select(PIActionDescriptor descriptor);
    SPErr Close();
    SPErr ImageSize(PIActionDescriptor descriptor);
    SPErr ConvertMode(PIActionDescriptor descriptor);
    SPErr ConvertProfile(PIActionDescriptor descriptor);
    SPErr SetSelection(PIActionDescriptor descriptor);
    SPErr DuplicateSelection(PIActionDescriptor descriptor);
    SPErr Paste();
    SPErr Move(PIActionDescriptor descriptor);
    SPErr RunPlugIn(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                    int32_t playInfo);
    SPErr Refuse(DescriptorEventID event, const std::string& why);
    PIActionDescriptor DocumentDescriptor(const Document& document) const;
    PIActionDescriptor ApplicationDescriptor() const;

    std::vector<std::unique_ptr<Document>> m_documents;
    int32_t m_active = -1;  // identifier of the active document
    int32_t m_nextID = 1;
    std::optional<HostImage> m_clipboard;
    bool m_allSelected = false;
    std::string m_errorMessage;
    HostEventTarget* m_previous = nullptr;
};
