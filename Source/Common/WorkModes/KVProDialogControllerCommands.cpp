// The window's commands that open something outside the controller: those
// of both work modes, the presets folder and the online presets.
#include "KVModeCommands.h"
#include "KVProDialogController.h"
#include "KVProDialogModel.h"
#include "KVProMessages.h"

long KVProDialogController::HandleCommand(int message)
{
    switch (message) {
    case kMsgShowPresetsFolder:
        m_model->PresetLibrary().ShowPresetsFolder();
        return 0;
    case kMsgFindPresetOnline:
        KVOpenWebPage("(STR_URL_ONLINE_PRESET)");
        return 0;
    default: {
        long answer = 0;
        static_cast<void>(KVRunModeCommand(message, *m_window, m_host, answer));
        return answer;
    }
    }
}
