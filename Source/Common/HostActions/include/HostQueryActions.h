#pragma once

#include <string>

// Host action functions that play one event without a descriptor, run the
// host's blur filters and scripts, and answer questions about the host,
// the active document and its channels. Each returns 0, the host's code
// or -1.

// One event, no descriptor.
[[nodiscard]] int SaveDocument();        // 'save'
[[nodiscard]] int CopyImage();           // 'copy'
[[nodiscard]] int FlattenImage();        // 'FltI'
[[nodiscard]] int MergeLayers();         // 'Mrg2'
[[nodiscard]] int PlayEventDelete();     // 'Dlt '

// Host and document queries.
// (major x 16 + minor) x 16 + fix, minor and fix kept below 16; preset 0.
[[nodiscard]] int GetHostVersion(unsigned int& version);
[[nodiscard]] int GetHostName(std::string& name);                // appended
[[nodiscard]] int GetDocumentName(std::string& name);            // the title alone
[[nodiscard]] int GetChannelName(int index, std::string& name);  // appended
[[nodiscard]] int IsAnySelection(unsigned char& hasSelection);

// Filters and scripts.
[[nodiscard]] int DoGaussianBlur(float radius);
[[nodiscard]] int DoBoxBlur(float radius);
[[nodiscard]] int DoMotionBlur(int angle, float distance);
[[nodiscard]] int DoRadialBlur(int amount);
// Runs the script file at a UTF-8 path.
[[nodiscard]] int RunJavaScript(const char* path);
