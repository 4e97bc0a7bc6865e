#pragma once

#include <optional>
#include <string>
#include <utility>

#include "ZarvelBundleTable.h"
#include "ZarvelMessageHandler.h"

class KvanePaletteModel;
class KvanePaletteView;

// The palette's logic: the window reports each action as a message and
// the controller changes the palette model and tells the window what to
// show. Messages are ignored until the window sets the ready flag.
class KvanePaletteController : public ZarvelMessageHandler {
public:
    enum Message {
        kColorSpaceChanged = 0,  // parameter: the item's tag
        kFileFormatChanged = 1,  // tag; 2 is PSD opened as a smart object
        kBitDepthChanged = 2,    // tag
        kEditWithAppChanged = 3, // tag
        kApplyPreset = 4,        // Apply Preset, or a double click in the list
        kOpen = 5,
        kCancel = 6,
        kStackWithOriginal = 7, // 1 when the box is on
        kEditOriginal = 8,
        kEditCopyWithAdj = 9,
        kPresetSelectionChanged = 10,
        kMainDialogVisible = 11,
        kSearchTextChanged = 12,
        kHelp = 13,
        kEditAsSmartObject = 14,
    };
    static constexpr int kSmartObjectFileFormatTag = 2;

    // texts: the bridge's strings table (its bundle's default table).
    KvanePaletteController(KvanePaletteModel& model, KvanePaletteView& view, ZarvelTextLookup texts = BridgeTexts())
        : m_model(model), m_view(view), m_texts(std::move(texts))
    {
    }
    // The default table of the running bridge's bundle.
    static ZarvelTextLookup BridgeTexts();
    ~KvanePaletteController() = default;
    KvanePaletteController(const KvanePaletteController&) = delete;
    KvanePaletteController& operator=(const KvanePaletteController&) = delete;

    // The handler's result (0 for all but Help); 0 for unknown ids and
    // while the ready flag is clear.
    long HandleMessage(int message, long parameter, double value) override;

    // Shows the model's values.
    int RefreshFromModel();

private:
    void OnPresetSelectionChanged();
    void OnSearchTextChanged();
    void StoreAndEnd(bool showUI);
    int OnHelpButton();

    // The text of "(" + key + ")", or nothing without one.
    std::optional<std::string> Text(const char* key) const;

    KvanePaletteModel& m_model;
    KvanePaletteView& m_view;
    ZarvelTextLookup m_texts;
};
