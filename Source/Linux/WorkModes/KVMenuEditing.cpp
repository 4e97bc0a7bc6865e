/*
 * Applies an edit command to the line edit that has the keyboard focus, and does nothing when
 * another kind of widget, or none, has it.
 */
#include "KVMenuEditing.h"

#include <QApplication>
#include <QLineEdit>

#include "KVProMenuCommands.h"

void KVEditFocusedField(int editAction)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (field == nullptr)
        return;
    switch (editAction) {
    case kEditCut: field->cut(); break;
    case kEditCopy: field->copy(); break;
    case kEditPaste: field->paste(); break;
    case kEditDelete: field->del(); break;
    default: field->selectAll(); break;
    }
}
