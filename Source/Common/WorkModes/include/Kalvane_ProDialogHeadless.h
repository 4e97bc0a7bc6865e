#pragma once

#include <deque>
#include <string>
#include <vector>

#include "KVHeadlessPresetList.h"
#include "Kalvane_ModeDialogHeadless.h"
#include "Kalvane_ProDialog.h"

// The full-control window without a display: used by every silent replay
// and by the tests. Its modal run ends by the window's rules (1 after
// message 0 answers 1, 3 after 87 answers 1 with 172 posted, 4 after 20
// answers 1), or with 2 (Cancel) when the script runs out. Context menus
// take the next scripted choice (-1, nothing chosen, when none is left).
// The navigator's surface is the one given at construction.
class Kalvane_ProDialogHeadless final : public Kalvane_ModeDialogHeadless<Kalvane_ProDialog> {
public:
    explicit Kalvane_ProDialogHeadless(ZarvelGLViewPlatform* previewView = nullptr,
                                       ZarvelGLViewPlatform* navView = nullptr);

    // The services.
    ZarvelGLViewPlatform* navView() override { return m_navView; }
    Kalvane_OwnerHandledView* previewControlView() override { return nullptr; }
    KVFramedView* previewFrame() override { return nullptr; }
    KVPresetListView& presetList() override { return m_presetList; }
    int popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled) override;
    void initColorReadout(ColorQuery colorAt) override;
    void showColorReadout(bool show) override;
    void updateColorReadout(VPoint point) override;
    void runPresetDialog(KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                         const std::string* name) override;

    // The script.
    void ScriptMenuChoice(int index) { m_menuChoices.push_back(index); }

    // What the window was asked to do.
    KVHeadlessPresetList& PresetList() { return m_presetList; }
    bool ReadoutShown() const { return m_readoutShown; }
    // The preview's colours the readout was made ready with (empty before).
    const ColorQuery& ReadoutColors() const { return m_readoutColors; }
    // The last context menu's titles and flags (all 1 when none were given).
    const std::vector<std::string>& MenuTitles() const { return m_menuTitles; }
    const std::vector<int>& MenuFlags() const { return m_menuFlags; }
    void ClearMenu()
    {
        m_menuTitles.clear();
        m_menuFlags.clear();
    }

private:
    int ResultOfClosingMessage(int id) override;

    ZarvelGLViewPlatform* m_navView = nullptr;
    KVHeadlessPresetList m_presetList;
    std::deque<int> m_menuChoices;
    std::vector<std::string> m_menuTitles;
    std::vector<int> m_menuFlags;
    bool m_readoutShown = false;
    ColorQuery m_readoutColors;
};
