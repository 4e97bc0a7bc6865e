/*
 * Wraps one owned QDialog behind the portable create-category interface, passing the name and the
 * error line as plain strings; the constructor is private, so outside code gets an instance
 * through Create.
 */
#pragma once

#include <memory>
#include <string>

#include "KVPresetDialogWindows.h"

class QDialog;
class QLabel;
class QLineEdit;
class QWidget;

// The create-category dialog's window ("KVProCreateCategoryDialog") on Qt.
class KVQtCreateCategoryDialog final : public KVCreateCategoryDialogWindow {
public:
    // Null when the interface file cannot be loaded (logged).
    static std::unique_ptr<KVQtCreateCategoryDialog> Create(QWidget* parent = nullptr);
    // Has to be defined where QDialog is complete: the unique_ptr deletes the window, and this
    // header only forward-declares its class.
    ~KVQtCreateCategoryDialog() override;

    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    int doModal() override;
    std::string categoryName() const override;
    void setErrorText(const std::string& text) override;

private:
    explicit KVQtCreateCategoryDialog(std::unique_ptr<QDialog> window);
    void OnOK();

    std::unique_ptr<QDialog> m_window;
    QLineEdit* m_name = nullptr;
    QLabel* m_error = nullptr;
    ZarvelMessageHandler* m_handler = nullptr;
};
