#pragma once

#include <optional>
#include <string_view>

// The host menu command codes the full-control window answers (four
// characters; written here without their padding blanks) and what each
// does. Most post one message; the rest do window-side work first.
enum class KVProMenuWork {
    kPost,         // post the message
    kApply,        // only while ApplyButton is enabled
    kCancel,
    kUndoRedo,     // only while undo is enabled
    kBatch,        // only while the batch command is enabled
    kSavePreset,   // expands the presets pane first
    kEdit,         // a standard editing action on the field being edited
    kModePane,     // posts, then toggles the mode's pane or shows the mode
    kInstructions, // posts, then toggles the instructions pane
    kPresetsPane,  // toggles the presets pane
    kNavigator,    // toggles the navigator pane
    kWizard,
};

struct KVProMenuCommand {
    std::string_view code;
    KVProMenuWork work;
    int message = -1;  // none for -1
    int argument = 0;  // the mode of kModePane; the editing action of kEdit
};

// The editing actions of kEdit.
enum KVProEditAction : int { kEditCut = 0, kEditCopy, kEditPaste, kEditDelete, kEditSelectAll };

// The command of a code (its padding blanks ignored); none for a code the
// window does not answer.
std::optional<KVProMenuCommand> KVProMenuCommandOf(std::string_view code);

// The menu interface file for a packed host version.
const char* KVProMenuFile(int packedHostVersion);
