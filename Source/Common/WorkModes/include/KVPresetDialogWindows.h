#pragma once

#include <memory>
#include <string>

class ZarvelMessageHandler;

// The window services of the create-category dialog. Its OK button posts
// kMsgCheckCategoryExistence; a non-zero answer beeps and keeps the
// dialog open, 0 ends its modal run with 1. Cancel (and a close by the
// window manager) ends it with 2.
class KVCreateCategoryDialogWindow {
public:
    virtual ~KVCreateCategoryDialogWindow() = default;
    // Not owned; null posts nothing.
    virtual void setEventHandler(ZarvelMessageHandler* handler) = 0;
    virtual int doModal() = 0;
    virtual std::string categoryName() const = 0;
    // Why the name was refused; empty hides the message.
    virtual void setErrorText(const std::string& text) = 0;

protected:
    KVCreateCategoryDialogWindow() = default;
};

// The fields of the preset dialog, as kMsgTextFieldValidity's parameter.
enum KVPresetField : int { kPresetFieldName = 0, kPresetFieldCreator = 1, kPresetFieldDescription = 2 };

// The window services of the preset dialog. Its category pop-up holds the
// categories followed by two fixed items: a separator-like item that is no
// category and the new-category command. Choosing an item posts
// kMsgCategoryPopUpSelection, a change of a field's text posts
// kMsgTextFieldValidity with the field, the presets-folder button posts
// kMsgShowPresetsFolder. OK ends the modal run with 1 and leaves the
// window open (endModal closes it); Cancel and a close by the window
// manager end it with 2.
class KVPresetDialogWindow {
public:
    virtual ~KVPresetDialogWindow() = default;
    virtual void setEventHandler(ZarvelMessageHandler* handler) = 0;
    // Places the window (its saved frame, or centred) the first time, runs
    // it modally and stores its frame afterwards; 1 OK, 2 cancelled.
    virtual int doModal() = 0;
    virtual void endModal() = 0;
    virtual void setWindowTitle(const std::string& title) = 0;
    virtual void setOKTitle(const std::string& title) = 0;
    virtual void setOKEnabled(bool enabled) = 0;

    virtual std::string fieldText(KVPresetField field) const = 0;
    virtual void setFieldText(KVPresetField field, const std::string& text) = 0;
    virtual void setFieldEnabled(KVPresetField field, bool enabled) = 0;
    // The insertion point as a byte offset into the field's UTF-8 text.
    virtual std::size_t fieldInsertion(KVPresetField field) const = 0;
    virtual void setFieldInsertion(KVPresetField field, std::size_t offset) = 0;
    // Why the entered name was refused; empty hides the message.
    virtual void setErrorText(const std::string& text) = 0;

    virtual int categoryItemCount() const = 0;
    virtual void insertCategoryItem(int index, const std::string& title) = 0;
    virtual int selectedCategoryItem() const = 0;
    virtual void selectCategoryItem(int index) = 0;
    virtual void setCategoryEnabled(bool enabled) = 0;

    // The create-category dialog over this one; null when it cannot be made.
    virtual std::unique_ptr<KVCreateCategoryDialogWindow> makeCreateCategoryWindow() = 0;

protected:
    KVPresetDialogWindow() = default;
};
