#pragma once

#include <string>

#include "ZarvelPluginInterface.h"

// The host call the automation plug-in is answering: its message, the
// host's basic suite and the plug-in's reference, set by the entry at the
// start of every call and cleared at its end. The host action functions,
// every suite the plug-in acquires, and the shared code that reaches the
// host outside a filter record (ZarvelHostBasicSuite) go through this
// basic suite.
namespace KVAutomationCall {

void Begin(PSActionsPlugInMessage* message);
void End();

PSActionsPlugInMessage* Message();
// The message's action parameters, or null.
PIActionParameters* Parameters();
SPBasicSuite* Basic();

// The plug-in's name as the host shows it; empty when the host cannot
// tell.
std::string PluginName();

} // namespace KVAutomationCall
