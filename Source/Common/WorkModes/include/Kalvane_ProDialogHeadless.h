#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KVHeadlessPresetList.h"
#include "Kalvane_ProDialog.h"
#include "ZarvelHeadlessControl.h"

// The full-control window without a display: used by every silent replay
// and by the tests. Its modal run posts the scripted messages to the event
// handler in order and ends by the window's rules (1 after message 0
// answers 1, 3 after 87 answers 1 with 172 posted, 4 after 20 answers 1),
// or with 2 (Cancel) when the script runs out. Context menus take the next
// scripted choice (-1, nothing chosen, when none is left). Every outlet has
// a recording control, made on first use; the views' surfaces are the ones
// given at construction (none: nothing is drawn). Every call of the window
// services is recorded in order ("doModal", "title Kalvane - photo (50%)",
// "menu 3", ...).
class Kalvane_ProDialogHeadless final : public Kalvane_ProDialog {
public:
    struct Message {
        int id = 0;
        long param = 0;
        double value = 0.0;
    };

    explicit Kalvane_ProDialogHeadless(ZarvelGLViewPlatform* previewView = nullptr,
                                       ZarvelGLViewPlatform* navView = nullptr);
    ~Kalvane_ProDialogHeadless() override;

    // The services.
    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    int doModal() override;
    void doAutoPilot() override;
    void hideWindow() override;
    void setOpacity(double opacity) override;
    std::string windowTitle() const override { return m_baseTitle; }
    void setWindowTitle(const std::string& title) override;
    void setDocNameInMenu(const std::string& text) override;
    void enableUndo(bool enabled) override;
    void enableRedo(bool enabled) override;
    ZarvelControl* control(const std::string& outlet) override { return &Control(outlet); }
    ZarvelGLViewPlatform* previewView() override { return m_previewView; }
    ZarvelGLViewPlatform* navView() override { return m_navView; }
    Kalvane_OwnerHandledView* previewControlView() override { return nullptr; }
    KVFramedView* previewFrame() override { return nullptr; }
    VPoint currentPreviewMouse() const override { return m_previewMouse; }
    void resetPreviewTrackingRect() override;
    KVPresetListView& presetList() override { return m_presetList; }
    void setCursor(int cursor) override;
    int currentCursor() const override { return m_cursor; }
    int popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled) override;
    void showColorReadout(bool show) override;
    void updateColorReadout(VPoint point) override;
    void runPresetDialog(KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                         const std::string* name) override;
    void runPreferences() override;
    int doAbout() override;
    int doCheckUpdate(bool userInitiated) override;

    // The script.
    void ScriptMessage(int id, long param = 0, double value = 0.0) { m_messages.push_back({id, param, value}); }
    void ScriptMenuChoice(int index) { m_menuChoices.push_back(index); }
    void SetPreviewMouse(VPoint point) { m_previewMouse = point; }
    void SetBaseTitle(std::string title) { m_baseTitle = std::move(title); }

    // What the window was asked to do.
    ZarvelHeadlessControl& Control(const std::string& outlet);
    KVHeadlessPresetList& PresetList() { return m_presetList; }
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Whether a call was recorded.
    bool Called(const std::string& call) const;
    const std::string& Title() const { return m_title; }
    const std::string& DocNameInMenu() const { return m_docName; }
    // The undo item: its title ("undo" or "redo") and whether it is enabled.
    const std::string& UndoItemTitle() const { return m_undoTitle; }
    bool UndoItemEnabled() const { return m_undoEnabled; }
    bool ReadoutShown() const { return m_readoutShown; }
    // The last context menu's titles and flags (all 1 when none were given).
    const std::vector<std::string>& MenuTitles() const { return m_menuTitles; }
    const std::vector<int>& MenuFlags() const { return m_menuFlags; }
    // Windows alive in the process: a controller must release its own.
    static int LiveWindows();

private:
    void Record(std::string call) { m_calls.push_back(std::move(call)); }
    long Post(const Message& message);

    ZarvelMessageHandler* m_handler = nullptr;
    ZarvelGLViewPlatform* m_previewView = nullptr;
    ZarvelGLViewPlatform* m_navView = nullptr;
    std::map<std::string, std::unique_ptr<ZarvelHeadlessControl>> m_controls;
    KVHeadlessPresetList m_presetList;
    std::deque<Message> m_messages;
    std::deque<int> m_menuChoices;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_menuTitles;
    std::vector<int> m_menuFlags;
    std::string m_baseTitle = "Kalvane";
    std::string m_title;
    std::string m_docName;
    std::string m_undoTitle = "undo";
    bool m_undoEnabled = false;
    bool m_readoutShown = false;
    int m_cursor = 0;
    VPoint m_previewMouse{-10000, -10000};
};
