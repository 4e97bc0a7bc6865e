#pragma once

#include <string>

// Host action functions that read properties of the active document and of
// the application. Each returns 0, the host's code or -1; an output with a
// preset holds it after a failure, the others keep what the caller passed.

[[nodiscard]] int GetImageDepth(int& depth);
[[nodiscard]] int GetIsDirty(unsigned char& dirty);
[[nodiscard]] int GetDocumentHasSelection(unsigned char& hasSelection);
// At most 255 bytes of the format's name.
[[nodiscard]] int GetDocumentFormat(std::string& format);
[[nodiscard]] int GetCurrentDocumentID(int& id);          // preset -1
[[nodiscard]] int GetDocumentID(int index, int& id);      // preset -1; index from 1
[[nodiscard]] int GetDocumentCount(int& count);           // preset 0
// The file of the active document; fails for a document never saved.
[[nodiscard]] int GetDocumentPath(std::string& path);
// The image-mode mask (1 << the host's image-mode number), 0 for a mode
// and depth that have none; preset 0.
[[nodiscard]] int GetDocumentMode(unsigned& mask);
// Pixels and pixels per inch. resolution is written first; -1 for units
// other than resolution, pixels and points.
[[nodiscard]] int GetDocumentSize(int& width, int& height, double& resolution);
