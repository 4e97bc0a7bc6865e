#pragma once

#include <span>

// What a control of the full-control window posts when the user acts on
// it: the message id and whether the parameter is the control's own value
// (a slider's or a field's number, a check box's state, a pop-up's index)
// or the fixed one given here. The tools, the mode buttons and the ending
// buttons do window-side work first and are not in this table.
struct KVProWindowAction {
    const char* outlet;
    int message;
    bool postsValue;
    long parameter = 0;
};

std::span<const KVProWindowAction> KVProWindowActions();

// The exclusive tools (the toolbar's three and the two droppers), each
// with the message it posts once the others are off.
struct KVProToolButton {
    const char* outlet;
    int message;
};
std::span<const KVProToolButton> KVProToolButtons();

// The four mode buttons in mode order (tone, colour, skin tune, detail).
std::span<const char* const> KVProModeButtons();

// The preset list's single click, which only the window posts (its
// controller leaves it unanswered).
constexpr int kProMsgPresetsSingleClick = 157;
