#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ActionDescriptor.h"

// The scripted state a recording host answers from and changes as events
// are played: documents with their layer stacks, channels, selection and
// history, and the application's settings.
struct ModelLayer {
    enum class Section { None, Start, End };
    int id = 0;
    std::string name;
    bool visible = true;
    bool background = false;
    Section section = Section::None;
    int opacity = 255;  // 0..255, as the host reports it
    bool transparencyLocked = false;
    std::optional<bool> userMask;  // present: enabled or not
    bool smartObject = false;
    bool video = false;
};

struct ModelDocument {
    int id = 0;
    std::string title;
    uint32_t mode = 0x52474243;  // 'RGBC'
    int depth = 8;
    double resolution = 72.0;
    uint32_t resolutionUnit = 0x2352736C;  // '#Rsl'
    uint32_t sizeUnit = 0x2350786C;  // '#Pxl'
    double width = 100.0;
    double height = 80.0;
    std::string format = "TIFF";
    bool dirty = false;
    bool selection = false;
    std::string path;
    std::vector<std::string> channels = {"RGB", "Red", "Green", "Blue"};
    int targetChannel = 1;  // index into channels, from 1
    // Bottom first: index 1 is layers[0].
    std::vector<ModelLayer> layers;
    int targetLayer = 0;  // identifier
    std::vector<std::string> snapshots;
    int historyStates = 1;
};

struct ModelTimeline {
    int hours = 0, minutes = 0, seconds = 0;
    std::optional<int> frame;
    double frameRate = 25.0;
};

struct ModelApplication {
    std::optional<std::array<int, 3>> hostVersion;
    std::string hostName = "Harbrix";
    std::map<std::string, std::string> colorSettings;
    int maxStates = 20;
    bool nonLinearHistory = false;
    std::map<std::string, ModelTimeline> timeline;  // "time", "workInTime", "workOutTime"
};

// The host's type identifiers of string identifiers, given out in the
// order they are first asked for, below every printable code.
class StringIDTable {
public:
    uint32_t ID(const std::string& stringID);
    const std::map<uint32_t, std::string>& Names() const { return m_names; }

private:
    std::map<std::string, uint32_t> m_ids;
    std::map<uint32_t, std::string> m_names;
};

// Answers and changes of the model, as the host's action system gives them.
class HostDocumentModel {
public:
    static constexpr SPErr kNoSuchObject = -1728;
    static constexpr SPErr kNoSelection = -25920;

    StringIDTable stringIDs;

    std::vector<ModelDocument> documents;
    int active = -1;  // index into documents
    ModelApplication application;
    int nextLayerID = 100;
    int nextDocumentID = 500;

    // A document with a background layer, made active.
    ModelDocument& AddDocument(const std::string& title);
    ModelDocument& Active() { return documents.at(static_cast<size_t>(active)); }
    ModelLayer& AddLayer(ModelDocument& document, const std::string& name);
    const ModelLayer* FindLayer(const ModelDocument& document, int id) const;
    bool HasChannel(const ModelDocument& document, const std::string& name) const;

    [[nodiscard]] SPErr Get(const ActionReferenceRecord& reference, ActionDescriptorRecord& result);
    [[nodiscard]] SPErr Play(DescriptorEventID event, const ActionDescriptorRecord* descriptor);

private:
    uint32_t TypeID(const char* stringID) { return stringIDs.ID(stringID); }
    ModelDocument* DocumentOf(const ActionReferenceElement& element);
    ModelLayer* LayerOf(ModelDocument& document, const ActionReferenceElement& element);
    ActionDescriptorRecord ApplicationDescriptor();
    ActionDescriptorRecord DocumentDescriptor(const ModelDocument& document) const;
    ActionDescriptorRecord LayerDescriptor(const ModelDocument& document, const ModelLayer& layer);
    ActionDescriptorRecord TimelineDescriptor();

    SPErr PlaySelect(const ActionReferenceRecord& target);
    SPErr PlayDuplicate(const ActionReferenceRecord& target, const ActionDescriptorRecord& descriptor);
    SPErr PlaySet(const ActionReferenceRecord& target, const ActionDescriptorRecord& descriptor);
    SPErr PlayDelete(const ActionReferenceRecord& target);
    SPErr PlayMake(const ActionDescriptorRecord& descriptor);
    SPErr PlayOpen(const ActionDescriptorRecord& descriptor);
    SPErr NewLayerOnTop(const std::string& name);
};
