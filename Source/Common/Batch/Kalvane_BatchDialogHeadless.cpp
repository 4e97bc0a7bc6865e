/*
 * Keeps the state of dialog controls in a map, so that a script run by RunModal can drive the
 * dialog and Get can read the result, with file choices answered from a prepared queue.
 */
#include "Kalvane_BatchDialogHeadless.h"

void Kalvane_BatchDialogHeadless::SetItems(const KVBatchControl& control, const std::vector<std::string>& items)
{
    State& state = At(control);
    state.items = items;
    state.headings.clear();
    state.selected = items.empty() ? -1 : 0;
}

std::optional<std::string> Kalvane_BatchDialogHeadless::ChooseSettingsFile(bool, const std::string& folder)
{
    m_settingsFolder = folder;
    return Next();
}

void Kalvane_BatchDialogHeadless::RunModal()
{
    m_ended = false;
    if (m_script && m_actions != nullptr)
        m_script(*m_actions);
}

const Kalvane_BatchDialogHeadless::State& Kalvane_BatchDialogHeadless::Get(const KVBatchControl& control) const
{
    // A control that was never addressed reads as a default State, and the lookup adds no entry.
    static const State kUnaddressed;
    const auto found = m_controls.find(Key(control));
    return found != m_controls.end() ? found->second : kUnaddressed;
}

std::string Kalvane_BatchDialogHeadless::Key(const KVBatchControl& control)
{
    // The slashes keep row 12 of pane 1 ("1/12/") apart from row 2 of pane 11 ("11/2/").
    return std::to_string(static_cast<int>(control.pane)) + "/" + std::to_string(control.row) + "/" + control.outlet;
}

std::optional<std::string> Kalvane_BatchDialogHeadless::Next()
{
    if (m_choices.empty())
        return std::nullopt;
    std::optional<std::string> answer = std::move(m_choices.front());
    m_choices.erase(m_choices.begin());
    return answer;
}
