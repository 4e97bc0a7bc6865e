#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Rules for the texts the preset and category dialogs take from the user.
//
// A preset or category name becomes a file or folder name in the presets
// folder, so it must name exactly one entry there: empty, ".", "..", a
// name with "/" or NUL, and hidden names (a leading ".") are refused.
enum KVEntryNameProblem : int {
    kEntryNameValid = 0,
    kEntryNameEmpty,
    kEntryNameDotted,
    kEntryNameSeparator,
};
KVEntryNameProblem KVCheckEntryName(std::string_view name);
// The localised message shown for a refused name; empty for a valid one.
std::string KVEntryNameMessage(KVEntryNameProblem problem);

// Fits a field's UTF-8 text into limit bytes by removing the characters
// that end at the insertion point (a byte offset, moved back by what was
// removed): what was just typed or pasted. Characters are removed whole,
// never split. With the insertion point at the start nothing is removed.
// True when the text was too long (the caller beeps), whether or not
// anything could be removed.
bool KVFitTextToByteLimit(std::string& text, std::size_t& insertion, std::size_t limit);
