#pragma once

#include <memory>
#include <string>

#include "KVPresetDialogWindows.h"
#include "Kalvane_ProDialog.h"

class QDialog;
class QWidget;

// The preset dialog's window ("KVProPresetDialog") on Qt.
class KVQtPresetDialog final : public KVPresetDialogWindow {
public:
    // Null when the interface file cannot be loaded (logged).
    static std::unique_ptr<KVQtPresetDialog> Create(QWidget* parent = nullptr);
    ~KVQtPresetDialog() override;

    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    int doModal() override;
    void endModal() override;
    void setWindowTitle(const std::string& title) override;
    void setOKTitle(const std::string& title) override;
    void setOKEnabled(bool enabled) override;
    std::string fieldText(KVPresetField field) const override;
    void setFieldText(KVPresetField field, const std::string& text) override;
    void setFieldEnabled(KVPresetField field, bool enabled) override;
    std::size_t fieldInsertion(KVPresetField field) const override;
    void setFieldInsertion(KVPresetField field, std::size_t offset) override;
    void setErrorText(const std::string& text) override;
    int categoryItemCount() const override;
    void insertCategoryItem(int index, const std::string& title) override;
    int selectedCategoryItem() const override;
    void selectCategoryItem(int index) override;
    void setCategoryEnabled(bool enabled) override;
    std::unique_ptr<KVCreateCategoryDialogWindow> makeCreateCategoryWindow() override;

    QDialog& Window() const { return *m_window; }

private:
    explicit KVQtPresetDialog(std::unique_ptr<QDialog> window);
    long Post(int message, long parameter) const;

    struct Outlets;
    std::unique_ptr<QDialog> m_window;
    std::unique_ptr<Outlets> m_outlets;
    ZarvelMessageHandler* m_handler = nullptr;
    bool m_placed = false;
};

// Runs the preset dialog over the parent window on the model's preset
// library: what the full-control window does for its add, edit and rename
// commands. Nothing happens when the window cannot be made (logged).
void KVRunPresetDialog(QWidget* parent, KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                       const std::string* name);
