#pragma once

#include <string>

// The filter's calls of the toolbox's services, made through the toolbox's
// exported entry points under the filter's bundle identifier and its
// strings table "KVLocalizable". Each is modal and answers 0.

// The update check: userInitiated from the check-for-updates command.
int DoCheckUpdate(bool userInitiated);
// The about box of the filter.
int DoAbout();
// The toolbox's welcome page (title, page address) without its
// show-at-startup box, which the page cannot change.
void KVShowToolboxWelcomePage(const std::string& title, bool showAtStartup, const std::string& url);
