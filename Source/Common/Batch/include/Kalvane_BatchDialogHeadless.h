#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kalvane_BatchDialogWindow.h"

// The batch dialog's window without a display: it keeps what the
// controller shows in each control, answers the file choosers with what
// was queued, and acts out a script in its modal run. Tests read the
// controls back and act as a user would through the controller's actions.
class Kalvane_BatchDialogHeadless final : public Kalvane_BatchDialogWindow {
public:
    struct State {
        bool enabled = true;
        bool visible = true;
        bool checked = false;
        int selected = -1;
        int value = 0;
        std::string text;
        std::vector<std::string> items;
        std::vector<int> headings;
    };

    void SetActions(KVBatchDialogActions* actions) override { m_actions = actions; }
    void SetNamingRowCount(int count) override { m_namingRows = count; }
    void SetEnabled(const KVBatchControl& control, bool enabled) override { At(control).enabled = enabled; }
    void SetVisible(const KVBatchControl& control, bool visible) override { At(control).visible = visible; }
    void SetChecked(const KVBatchControl& control, bool on) override { At(control).checked = on; }
    void SetText(const KVBatchControl& control, const std::string& text) override { At(control).text = text; }
    void SetItems(const KVBatchControl& control, const std::vector<std::string>& items) override;
    void SelectItem(const KVBatchControl& control, int index) override { At(control).selected = index; }
    void SetItemHeading(const KVBatchControl& control, int index) override { At(control).headings.push_back(index); }
    void SetValue(const KVBatchControl& control, int value) override { At(control).value = value; }
    std::optional<std::string> ChooseFolder(const std::string& start) override { return Next(); }
    std::optional<std::string> ChooseWatermarkFile(const std::string& start) override { return Next(); }
    std::optional<std::string> ChooseSettingsFile(bool forSaving, const std::string& folder) override;
    void ShowHelpPage(const std::string& title, const std::string& url) override
    {
        m_helpShown.push_back(title + " " + url);
    }
    void RunModal() override;
    void EndModal() override { m_ended = true; }

    // What a control shows; a control never addressed reads as default.
    const State& Get(const KVBatchControl& control) const;
    int NamingRows() const { return m_namingRows; }
    // The help pages shown, "title url" each.
    const std::vector<std::string>& HelpShown() const { return m_helpShown; }
    // The answers of the next choosers, in order; nothing answers Cancel.
    void QueueChoice(std::optional<std::string> answer) { m_choices.push_back(std::move(answer)); }
    // The folder the last settings chooser started in.
    const std::string& SettingsFolder() const { return m_settingsFolder; }
    // What the user does in the modal run; the run ends when a step ends
    // the dialog or after the last step.
    void SetScript(std::function<void(KVBatchDialogActions&)> script) { m_script = std::move(script); }
    KVBatchDialogActions* Actions() const { return m_actions; }

private:
    static std::string Key(const KVBatchControl& control);
    State& At(const KVBatchControl& control) { return m_controls[Key(control)]; }
    std::optional<std::string> Next();

    KVBatchDialogActions* m_actions = nullptr;
    std::map<std::string, State> m_controls;
    std::vector<std::optional<std::string>> m_choices;
    std::function<void(KVBatchDialogActions&)> m_script;
    std::string m_settingsFolder;
    std::vector<std::string> m_helpShown;
    int m_namingRows = 0;
    bool m_ended = false;
};
