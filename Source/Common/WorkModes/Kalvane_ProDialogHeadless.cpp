#include "Kalvane_ProDialogHeadless.h"

#include <algorithm>

#include "KVModeController.h"
#include "KVPresetLibrary.h"
#include "KVProMessages.h"
#include "ZarvelMessageHandler.h"

namespace {

int sLiveWindows = 0;

} // namespace

Kalvane_ProDialogHeadless::Kalvane_ProDialogHeadless(ZarvelGLViewPlatform* previewView, ZarvelGLViewPlatform* navView)
    : m_previewView(previewView), m_navView(navView)
{
    ++sLiveWindows;
}

Kalvane_ProDialogHeadless::~Kalvane_ProDialogHeadless() { --sLiveWindows; }

int Kalvane_ProDialogHeadless::LiveWindows() { return sLiveWindows; }

long Kalvane_ProDialogHeadless::Post(const Message& message)
{
    return m_handler != nullptr ? m_handler->HandleMessage(message.id, message.param, message.value) : 0;
}

int Kalvane_ProDialogHeadless::doModal()
{
    Record("doModal");
    while (!m_messages.empty()) {
        const Message message = m_messages.front();
        m_messages.pop_front();
        const long answer = Post(message);
        if (answer != 1)
            continue;
        switch (message.id) {
        case kMsgOK:
            return kDialogResultOK;
        case kMsgWizardMode:
            static_cast<void>(Post({kMsgDropperWindowClosed, 0, 0.0}));
            return kDialogResultSwitchMode;
        case kMsgBatch:
            return kDialogResultBatch;
        default:
            break;
        }
    }
    return kDialogResultCancel;
}

void Kalvane_ProDialogHeadless::doAutoPilot() { Record("doAutoPilot"); }

void Kalvane_ProDialogHeadless::hideWindow() { Record("hideWindow"); }

void Kalvane_ProDialogHeadless::setOpacity(double opacity) { Record("opacity " + std::to_string(opacity)); }

void Kalvane_ProDialogHeadless::setWindowTitle(const std::string& title)
{
    m_title = title;
    Record("title " + title);
}

void Kalvane_ProDialogHeadless::setDocNameInMenu(const std::string& text)
{
    m_docName = text;
    Record("docName " + text);
}

void Kalvane_ProDialogHeadless::enableUndo(bool enabled)
{
    m_undoTitle = "undo";
    m_undoEnabled = enabled;
    Record(enabled ? "undo 1" : "undo 0");
}

void Kalvane_ProDialogHeadless::enableRedo(bool enabled)
{
    m_undoTitle = "redo";
    m_undoEnabled = enabled;
    Record(enabled ? "redo 1" : "redo 0");
}

ZarvelHeadlessControl& Kalvane_ProDialogHeadless::Control(const std::string& outlet)
{
    std::unique_ptr<ZarvelHeadlessControl>& control = m_controls[outlet];
    if (!control)
        control = std::make_unique<ZarvelHeadlessControl>();
    return *control;
}

bool Kalvane_ProDialogHeadless::Called(const std::string& call) const
{
    return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
}

void Kalvane_ProDialogHeadless::resetPreviewTrackingRect() { Record("resetPreviewTrackingRect"); }

void Kalvane_ProDialogHeadless::setCursor(int cursor)
{
    m_cursor = cursor;
    Record("cursor " + std::to_string(cursor));
}

int Kalvane_ProDialogHeadless::popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled)
{
    if (titles.empty() || (enabled != nullptr && enabled->size() != titles.size())) {
        Record("menu refused");
        return -1;
    }
    m_menuTitles = titles;
    m_menuFlags = enabled != nullptr ? *enabled : std::vector<int>(titles.size(), 1);
    Record("menu " + std::to_string(titles.size()));
    int choice = -1;
    if (!m_menuChoices.empty()) {
        choice = m_menuChoices.front();
        m_menuChoices.pop_front();
    }
    // Only an enabled item that is not a separator can be chosen.
    const bool choosable = choice >= 0 && choice < static_cast<int>(titles.size()) &&
                           !titles[static_cast<size_t>(choice)].empty() && m_menuFlags[static_cast<size_t>(choice)] != 0;
    if (!choosable)
        return -1;
    static_cast<void>(Post({kMsgPopupMenuItem, choice, 0.0}));
    return choice;
}

void Kalvane_ProDialogHeadless::showColorReadout(bool show)
{
    m_readoutShown = show;
    Record(show ? "readout shown" : "readout hidden");
}

void Kalvane_ProDialogHeadless::updateColorReadout(VPoint point)
{
    Record("readout at " + std::to_string(point.h) + "," + std::to_string(point.v));
}

void Kalvane_ProDialogHeadless::runPresetDialog(KVPresetDialogMode mode, KVProDialogModel&, KVPresetCategory* category,
                                                const std::string* name)
{
    Record("presetDialog " + std::to_string(mode) + (category != nullptr ? " in " + category->name : " at top") +
           (name != nullptr ? " " + *name : std::string()));
}

void Kalvane_ProDialogHeadless::runPreferences() { Record("preferences"); }

int Kalvane_ProDialogHeadless::doAbout()
{
    Record("about");
    return 0;
}

int Kalvane_ProDialogHeadless::doCheckUpdate(bool userInitiated)
{
    Record(userInitiated ? "checkUpdate user" : "checkUpdate");
    return 0;
}
