#pragma once

// The editing items of a work-mode window's menu (cut, copy, paste,
// delete, select all: KVProEditAction) act on the text field being edited;
// nothing without one.
void KVEditFocusedField(int editAction);
