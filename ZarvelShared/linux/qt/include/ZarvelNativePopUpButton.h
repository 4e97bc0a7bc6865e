/*
 * Declares access by index to the items of a combo box: selection, enabling, titles and an
 * attached pointer. Setters and getters share a name, and the const overload without a new value
 * is the one that reads.
 */
#pragma once

#include <QComboBox>

#include "ZarvelExport.h"
#include "ZarvelWrappedControl.h"

// A platform pop-up button; items carry a tag and an opaque reference.
class ZARVEL_EXPORT ZarvelNativePopUpButton : public ZarvelWrappedControl<QComboBox> {
public:
    // Both roles lie above Qt::UserRole, where Qt leaves room for applications, and they differ so
    // that a tag and a reference can sit on the same item.
    static constexpr int kTagRole = Qt::UserRole + 1;
    static constexpr int kReferenceRole = Qt::UserRole + 2;

    void Enabled(bool enabled);
    bool Enabled() const;
    void SelectedItem(int index);
    int SelectedItem() const;
    void SelectItemWithTag(int tag);
    int NumberOfItems() const;
    void EnabledItemAtIndex(int index, bool enabled);
    bool EnabledItemAtIndex(int index) const;
    void SetItemTextAtIndex(const char* text, int index);
    void InsertItemTextAtIndex(const char* text, int index);
    void ItemReferenceAtIndex(void* reference, int index);
    void* ItemReferenceAtIndex(int index) const;
};
