#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

#include "KvanePaletteController.h"
#include "KvanePaletteView.h"
#include "ZarvelNativeRadioButton.h"

class KvanePaletteModel;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeView;
class ZKvaneDataSourceProtocolHandler;
class ZarvelMessageHandler;

// The bridge's palette window, loaded from the interface file
// "MainPalette". It holds no logic: every action becomes one message to
// its event handler (KvanePaletteController), which tells it what to show.
class Kalvane_MainPalette : public QDialog, public KvanePaletteView {
    Q_OBJECT
public:
    // texts: the bridge's strings table (the edit-with items' titles).
    explicit Kalvane_MainPalette(KvanePaletteModel& model, QWidget* parent = nullptr,
                                 ZarvelTextLookup texts = KvanePaletteController::BridgeTexts());
    ~Kalvane_MainPalette() override;

    // False (logged) when the interface file could not be loaded.
    bool IsLoaded() const { return m_loaded; }
    // Stores the handler and sets its ready flag.
    void setEventHandler(ZarvelMessageHandler* handler);
    // The modal run: 0 (Open or Apply Preset) or 1007 (Cancel, or the
    // window closed).
    int doModal();

    void SetApplyPresetEnabled(bool enabled) override;
    void SetEditModeSelection(int mode) override;
    void SelectPopUpTag(PopUp popUp, int tag) override;
    void SetStackWithOriginal(bool on) override;
    void SetOptionsEnabled(bool enabled) override;
    void SetDescription(const std::optional<std::string>& text) override;
    ZKvanePresetEntry* SelectedEntry() override;
    void SelectListRow(int row) override;
    void ReloadList(bool expandFirstRow) override;
    std::string SearchText() override;
    void EndModal(int code) override;

private:
    void LoadInterface();
    void ApplyPaletteColours();
    void FillPopUps();
    void PaintPanes();
    void Connect();
    void Send(int message, long parameter = 0);
    QComboBox* PopUpOf(PopUp popUp) const;

    KvanePaletteModel& m_model;
    ZarvelTextLookup m_texts;
    QString m_interfaceDescription; // the interface file's description text
    ZarvelMessageHandler* m_eventHandler = nullptr;
    std::unique_ptr<ZKvaneDataSourceProtocolHandler> m_presetItems;
    QTimer m_frontRequests;
    bool m_loaded = false;

    QLineEdit* m_searchField = nullptr;
    QTreeView* m_presetList = nullptr;
    QLabel* m_descriptionTextBox = nullptr;
    QAbstractButton* m_applyPresetButton = nullptr;
    ZarvelNativeRadioButton m_editModeRadios[3];
    QAbstractButton* m_stackWithOrigCheckBox = nullptr;
};
