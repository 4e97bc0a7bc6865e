/*
 * Collects the code and texts of one error alert in the controller and hands them to the current
 * presenter when DoModal runs. SetErrorMsg looks a description up in the bundle around the strings
 * anchor, or the main bundle, and stores it through SetErrorDesc, so the same cutting applies. The
 * anchor is shared by all controllers of the process, and a new one affects later lookups only.
 */
#include "ZarvelErrorDialogController.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "ZarvelBundle.h"
#include "ZarvelDialogPresenter.h"
#include "ZarvelFixedText.h"

namespace {

const void* g_stringsAnchor = nullptr;

std::optional<ZarvelBundle> StringsBundle()
{
    const void* anchor =
        g_stringsAnchor != nullptr ? g_stringsAnchor : reinterpret_cast<const void*>(&StringsBundle);
    if (auto bundle = ZarvelBundle::ContainingAddress(anchor))
        return bundle;
    return ZarvelBundle::Main();
}

} // namespace

ZarvelErrorDialogController::~ZarvelErrorDialogController()
{
    m_errorCode = 0;
    m_description[0] = '\0';
}

long ZarvelErrorDialogController::HandleMessage(int message, long parameter, double value) { return 0; }

void ZarvelErrorDialogController::SetDialogTitle(const char* text) { ZarvelCopyFixedText(m_title, text); }

void ZarvelErrorDialogController::SetErrorDesc(const char* text) { ZarvelCopyFixedText(m_description, text); }

void ZarvelErrorDialogController::SetStringsAnchor(const void* address) { g_stringsAnchor = address; }

// Sets the description only: the alert shows the number passed to SetErrorCode, so a caller that
// wants both makes both calls.
void ZarvelErrorDialogController::SetErrorMsg(long code, const char* tableName)
{
    if (tableName != nullptr && std::strcmp(tableName, kNoStringsTable) == 0) {
        SetErrorDesc(tableName);
        return;
    }
    const std::optional<ZarvelBundle> bundle = StringsBundle();
    if (!bundle)
        return;
    char key[64];
    std::snprintf(key, sizeof key, "(STR_ERROR_%ld)", code);
    const std::optional<std::string> text = bundle->LocalizedString(key, tableName != nullptr ? tableName : "");
    // A text that reads just "ERROR" is treated like a missing key and leaves the description
    // alone.
    if (text && *text != "ERROR")
        SetErrorDesc(text->c_str());
}

int ZarvelErrorDialogController::DoModal()
{
    ZarvelErrorAlert alert;
    alert.title = m_title;
    alert.code = m_errorCode;
    alert.description = m_description;
    ZarvelDialogPresenter::Current().ShowError(alert);
    return 1;
}
