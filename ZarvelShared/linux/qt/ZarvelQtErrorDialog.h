#pragma once

#include <QDialog>

#include "ZarvelDialogPresenter.h"
#include "ZarvelExport.h"

class QLabel;

// The error alert's window: the code (empty for 0), the description as
// plain text (nothing in it is interpreted) and an OK button; the title
// becomes the window title unless it is empty.
class ZARVEL_EXPORT ZarvelQtErrorDialog : public QDialog {
public:
    explicit ZarvelQtErrorDialog(const ZarvelErrorAlert& alert, QWidget* parent = nullptr);

    static constexpr const char* kCodeFieldName = "m_errorCodeTextField";
    static constexpr const char* kDescriptionFieldName = "m_errorDescTextField";
    static constexpr const char* kOKButtonName = "okButton";
};
