#pragma once

#include <cstddef>

#include "DialogBaseController.h"
#include "ZarvelExport.h"

// The error alert: a title, the error code and a description, shown by the
// installed dialog presenter. Texts longer than their field are cut at a
// character boundary (titles 255 bytes, descriptions 999).
class ZARVEL_EXPORT ZarvelErrorDialogController : public DialogBaseController {
public:
    static constexpr size_t kTitleSize = 256;
    static constexpr size_t kDescriptionSize = 1000;
    // Callers without a strings table pass this text as the table name; it
    // becomes the description itself.
    static constexpr const char* kNoStringsTable = "On MAC, need to call SetErrorMsg() with a string table.";

    ZarvelErrorDialogController() = default;
    ~ZarvelErrorDialogController() override;

    long HandleMessage(int message, long parameter, double value) override;

    void SetErrorCode(long code) { m_errorCode = code; }
    void SetDialogTitle(const char* text);
    void SetErrorDesc(const char* text);
    // The description from the strings table of the module that the
    // strings anchor lies in, key "(STR_ERROR_<code>)"; a key that the
    // table lacks leaves the description as it was.
    void SetErrorMsg(long code, const char* tableName);
    void InterpretError(long code, char* text) {}
    // Shows the alert and returns when it was dismissed; always 1.
    virtual int DoModal();

    // An address inside the module whose bundle holds the strings tables
    // (the plug-in passes one of its own); null goes back to this library's
    // own module, then the program's bundle.
    static void SetStringsAnchor(const void* address);

    long ErrorCode() const { return m_errorCode; }
    const char* DialogTitle() const { return m_title; }
    const char* ErrorDesc() const { return m_description; }

private:
    long m_errorCode = 0;
    char m_title[kTitleSize] = {};
    char m_description[kDescriptionSize] = {};
};
