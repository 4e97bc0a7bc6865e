#pragma once

#include <string>

#include "ZarvelExport.h"
#include "ZarvelNativePopUpButton.h"

// The widget framework's pop-up button (a QComboBox until its own class
// slots in): as the platform's, where retitling an item past the end adds
// one.
class ZARVEL_EXPORT ZarvelPopUpButtonWrapper : public ZarvelNativePopUpButton {
public:
    // Retitles the item below the item count, else adds an item with the
    // title at the end. Null is ignored.
    void SetItemTextAtIndex(const char* text, int index);
    // The selected item's title; empty when none.
    std::string GetSelectedItemText() const;
    void Clear();
    void RemoveItemAtIndex(int index);
    int CountItems() const { return NumberOfItems(); }
};
