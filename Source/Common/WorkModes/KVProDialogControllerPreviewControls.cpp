// The front pane's preview control: shown from the model, and moved by
// the arrow keys and select-tool drags in the colour pane.
#include "KVProDialogController.h"

void KVProDialogController::RefreshPreviewControlsFromModel() {}

bool KVProDialogController::ChangeColourControlByMovement(int, int) { return false; }
