#pragma once

#include <string>

// The scripts the design sends the image editor: an AppleScript text that
// tells the application to run a JavaScript text. They are built as text
// for set-ups that rely on them; the bridge itself runs the editor's
// command line instead (KvaneLaunchProxy).

// The application names by edit-with flavor (0, 1, 2, 4); null for any
// other flavor.
const char* KvaneEditorApplicationName(int flavor);

// "file://" and the path with the home folder abbreviated to "~",
// percent-escaped in UTF-8 (the apostrophe and backslash included, so the
// text stands between single quotes in JavaScript). False when the URL
// would be longer than 1023 bytes.
[[nodiscard]] bool KvaneFileURLText(const std::string& path, const std::string& homeFolder, std::string& url);

// The JavaScript that opens the file (by edit mode and the edit-as-smart-
// object flag) and the one that plays the automation plug-in's event.
std::string KvaneOpenDocumentJavaScript(const std::string& url, int editMode, bool editAsSmartObject);
std::string KvaneRunPluginJavaScript(const std::string& pluginIdentifier);

// The AppleScript text that tells the application to run the JavaScript;
// with a time-out block for the plug-in's run. The JavaScript is escaped
// for an AppleScript string.
std::string KvaneAppleScriptText(const std::string& applicationName, const std::string& javaScript, bool withTimeout);
