#pragma once

#include <span>

#include "KVProDialogModel.h"

// The controls of the four adjustment panes as tables: one row per slider
// with its text field (or per text field alone), per check box and per
// button, with the message ids, outlets, ranges and model setters. The
// controller's pane handlers and pane refreshes read these rows; nothing
// else about a control is written twice.

enum KVProPane : int { kPaneTone = 0, kPaneColor = 1, kPaneEpiblend = 2, kPaneDetail = 3 };

// When a text entry records an undo state: always, or only for a final
// value (the message's value 0; a preview control's drag sends 1.0).
enum class KVTextUndo { kAlways, kWhenFinal };

struct KVProSliderRow {
    KVProPane pane;
    int sliderMessage;   // 0: text field only
    int textMessage;
    const char* slider;  // outlet; null when the controller never shows it
    const char* text;
    long sliderMax;      // the slider runs from 0
    long offset;         // shown value = slider value - offset
    int sign;            // -1: the opponent colour of a signed amount
    long textMin;        // accepted text values
    long textMax;
    KVTextUndo undo;
    bool (KVProDialogModel::*set)(int);
    int (*get)(const ProStateData&);  // the value shown
    bool reshowsWhenUnchanged = false;  // gray purity and threshold
    bool switchesDetailOn = false;      // sharpen and noise
};

struct KVProCheckRow {
    KVProPane pane;
    int message;
    const char* outlet;  // null when the controller never shows it
    bool (KVProDialogModel::*set)(bool);
    bool (*get)(const ProStateData&);
    bool anyNonZeroIsOn;  // else a parameter of 1 or more is on
};

struct KVProButtonRow {
    int message;
    bool (KVProDialogModel::*action)();
};

// The row of a message; null when it is none of that kind.
const KVProSliderRow* FindSliderRow(int message);
const KVProCheckRow* FindCheckRow(int message);
const KVProButtonRow* FindButtonRow(int message);

// Every row, for the bindings and the refreshes.
std::span<const KVProSliderRow> SliderRows();
std::span<const KVProCheckRow> CheckRows();

// The pane controls' own messages and outlets besides the rows.
constexpr int kMsgEpiblendLibrary = 144;
constexpr const char* kEpiblendLibraryOutlet = "EpiblendLibraryPopUpButton";
