#pragma once

#include <QDialog>

#include <memory>

#include "ZarvelDialogPresenter.h"
#include "ZarvelExport.h"

// The error alert's window, loaded from "ZarvelErrorDialog.ui" with its
// outlets bound by name. The file holds Qt's own widgets only and is loaded
// by Qt's loader: the foundation builds on no widget framework of its own
// (that framework builds on the foundation). The outlets: the code (empty
// for 0), the description as plain text (nothing in it is interpreted) and
// an OK button; the title becomes the window title unless it is empty.
class ZARVEL_EXPORT ZarvelQtErrorDialog {
public:
    static constexpr const char* kInterfaceFile = ":/ZarvelShared/ZarvelErrorDialog.ui";
    static constexpr const char* kWindowName = "m_window";
    static constexpr const char* kCodeFieldName = "m_errorCodeTextField";
    static constexpr const char* kDescriptionFieldName = "m_errorDescTextField";
    static constexpr const char* kOKButtonName = "okButton";

    // The window showing the alert; null, logged with the file or the
    // missing outlet's name, when the file does not load or lacks an
    // outlet. The path is that of the window's interface file.
    static std::unique_ptr<QDialog> Make(const ZarvelErrorAlert& alert, const QString& path = kInterfaceFile);
};
