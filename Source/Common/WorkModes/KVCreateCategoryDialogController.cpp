/*
 * Runs the dialog that asks for a new category's name and checks that name while the dialog is
 * open. Init takes over the window, Run shows and then destroys it, and HandleMessage answers the
 * window in between, only while m_bReady is set. The typed name stays in m_name after Run.
 */
#include "KVCreateCategoryDialogController.h"

#include "KVEntryName.h"
#include "KVLocalizedStrings.h"
#include "KVModalDialogMessages.h"
#include "KVPresetLibrary.h"
#include "ZarvelErrors.h"
#include "ZarvelEventCodes.h"

KVCreateCategoryDialogController::KVCreateCategoryDialogController(KVPresetLibrary& library) : m_library(library) {}

KVCreateCategoryDialogController::~KVCreateCategoryDialogController()
{
    // A window is left here only if Init was not followed by Run.
    if (m_window)
        m_window->setEventHandler(nullptr);
}

int KVCreateCategoryDialogController::Init(std::unique_ptr<KVCreateCategoryDialogWindow> window)
{
    if (!window) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return kZarvelOutOfMemory;
    }
    m_window = std::move(window);
    m_window->setEventHandler(this);
    return 0;
}

int KVCreateCategoryDialogController::Run()
{
    if (!m_window)
        return kCancelled;
    m_bReady = true;
    const int result = m_window->doModal() == kCreated ? kCreated : kCancelled;
    // Read before the reset below destroys the window, and on a cancel too.
    m_name = m_window->categoryName();
    m_window->setEventHandler(nullptr);
    m_window.reset();
    m_bReady = false;
    return result;
}

long KVCreateCategoryDialogController::HandleMessage(int message, long, double)
{
    if (!m_bReady || !m_window)
        return 0;
    if (message == kMsgShowPresetsFolder) {
        m_library.ShowPresetsFolder();
        return 0;
    }
    if (message != kMsgCheckCategoryExistence)
        return 0;
    const std::string name = m_window->categoryName();
    std::string refusal = KVEntryNameMessage(KVCheckEntryName(name));
    if (refusal.empty() && m_library.CategoryExists(name))
        refusal = KVLocalized("(STR_CATEGORY_EXISTS)");
    m_window->setErrorText(refusal);
    // 1 refuses the name and 0 accepts it; on acceptance the empty text has also cleared an
    // earlier error.
    return refusal.empty() ? 0 : 1;
}
