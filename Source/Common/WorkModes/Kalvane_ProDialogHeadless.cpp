/*
 * Plays the full-control window without a display: calls leave short text records through Record,
 * and a queue of scripted choices takes the user's part in menus. A menu call takes the next
 * choice, checks it and posts it as a message before returning it. Closing messages are mapped to
 * dialog results separately.
 */
#include "Kalvane_ProDialogHeadless.h"

#include "KVModeController.h"
#include "KVPresetLibrary.h"
#include "KVProMessages.h"

Kalvane_ProDialogHeadless::Kalvane_ProDialogHeadless(ZarvelGLViewPlatform* previewView, ZarvelGLViewPlatform* navView)
    : Kalvane_ModeDialogHeadless(previewView), m_navView(navView)
{
}

int Kalvane_ProDialogHeadless::ResultOfClosingMessage(int id)
{
    // Other ids answer 0, which is no KVDialogResult value.
    switch (id) {
    case kMsgOK:
        return kDialogResultOK;
    case kMsgWizardMode:
        static_cast<void>(Post({kMsgDropperWindowClosed, 0, 0.0}));
        return kDialogResultSwitchMode;
    case kMsgBatch:
        return kDialogResultBatch;
    default:
        return 0;
    }
}

int Kalvane_ProDialogHeadless::popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled)
{
    // Refusing here leaves the queued choice for the next menu and keeps the flag lookup below in
    // range.
    if (titles.empty() || (enabled != nullptr && enabled->size() != titles.size())) {
        Record("menu refused");
        return -1;
    }
    m_menuTitles = titles;
    m_menuFlags = enabled != nullptr ? *enabled : std::vector<int>(titles.size(), 1);
    Record("menu " + std::to_string(titles.size()));
    int choice = -1;
    // A choice is used up even when it cannot be chosen. With titles A, empty, B and flags 1, 1,
    // 0, a queued 0 is posted and returned, while 1, 2 or 3 gives -1.
    if (!m_menuChoices.empty()) {
        choice = m_menuChoices.front();
        m_menuChoices.pop_front();
    }
    // Only an enabled item that is not a separator can be chosen.
    const bool choosable = choice >= 0 && choice < static_cast<int>(titles.size()) &&
                           !titles[static_cast<size_t>(choice)].empty() &&
                           m_menuFlags[static_cast<size_t>(choice)] != 0;
    if (!choosable)
        return -1;
    static_cast<void>(Post({kMsgPopupMenuItem, choice, 0.0}));
    return choice;
}

void Kalvane_ProDialogHeadless::initColorReadout(ColorQuery colorAt)
{
    // Must test colorAt before the move below, which leaves it unspecified.
    Record(colorAt ? "readout ready" : "readout without colours");
    m_readoutColors = std::move(colorAt);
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
