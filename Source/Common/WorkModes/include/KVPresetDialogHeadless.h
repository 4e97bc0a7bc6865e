#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "KVPresetDialogWindows.h"

// The create-category and preset dialogs without a display, for tests and
// silent runs. Each modal run plays the next scripted step: the step acts
// on the window as a user would and answers the button pressed (1 OK, 2
// Cancel). OK is refused as the real window refuses it; without a step
// left the run is cancelled.
class KVCreateCategoryDialogHeadless final : public KVCreateCategoryDialogWindow {
public:
    using Step = std::function<int(KVCreateCategoryDialogHeadless&)>;

    explicit KVCreateCategoryDialogHeadless(std::deque<Step> steps = {}) : m_steps(std::move(steps)) {}

    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    int doModal() override;
    std::string categoryName() const override { return name; }
    void setErrorText(const std::string& text) override { errorText = text; }

    std::string name;
    std::string errorText;
    int refusals = 0;

private:
    ZarvelMessageHandler* m_handler = nullptr;
    std::deque<Step> m_steps;
};

class KVPresetDialogHeadless final : public KVPresetDialogWindow {
public:
    using Step = std::function<int(KVPresetDialogHeadless&)>;

    // The two fixed items the pop-up starts with.
    static constexpr const char* kNoCategoryItem = "-";
    static constexpr const char* kNewCategoryItem = "New Category…";

    explicit KVPresetDialogHeadless(std::deque<Step> steps = {});

    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    int doModal() override;
    void endModal() override { ended = true; }
    void setWindowTitle(const std::string& text) override { title = text; }
    void setOKTitle(const std::string& text) override { okTitle = text; }
    void setOKEnabled(bool enabled) override { okEnabled = enabled; }
    std::string fieldText(KVPresetField field) const override { return fields[field]; }
    void setFieldText(KVPresetField field, const std::string& text) override { fields[field] = text; }
    void setFieldEnabled(KVPresetField field, bool enabled) override { fieldsEnabled[field] = enabled; }
    std::size_t fieldInsertion(KVPresetField field) const override { return insertions[field]; }
    void setFieldInsertion(KVPresetField field, std::size_t offset) override { insertions[field] = offset; }
    void setErrorText(const std::string& text) override { errorText = text; }
    int categoryItemCount() const override { return int(items.size()); }
    void insertCategoryItem(int index, const std::string& title) override;
    int selectedCategoryItem() const override { return selected; }
    void selectCategoryItem(int index) override { selected = index; }
    void setCategoryEnabled(bool enabled) override { categoryEnabled = enabled; }
    std::unique_ptr<KVCreateCategoryDialogWindow> makeCreateCategoryWindow() override;

    // As the user: the field's text changes with the insertion point at
    // the byte offset; answers the handler's answer.
    long Type(KVPresetField field, const std::string& text, std::size_t insertion);
    // As the user: chooses a pop-up item.
    void Choose(int index);
    long Post(int message, long parameter);

    std::string title, okTitle, errorText;
    bool okEnabled = true, categoryEnabled = true, ended = false;
    std::array<std::string, 3> fields;
    std::array<bool, 3> fieldsEnabled = {true, true, true};
    std::array<std::size_t, 3> insertions = {};
    std::vector<std::string> items;
    int selected = 0;
    int modalRuns = 0;
    // The steps of the create-category dialogs opened over this one, one
    // dialog each; none left: a dialog that cannot be made.
    std::deque<std::deque<KVCreateCategoryDialogHeadless::Step>> categoryDialogs;

private:
    ZarvelMessageHandler* m_handler = nullptr;
    std::deque<Step> m_steps;
};
