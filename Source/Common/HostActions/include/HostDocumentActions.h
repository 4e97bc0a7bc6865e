#pragma once

// Host action functions that make, open, select, resize, duplicate, convert,
// save and close documents. Each returns 0, the host's code or -1, and acts
// on the document active in the host when it is called.

// Formats of SaveDocument: the host's file-format classes; 0 keeps the
// document's own format.
constexpr unsigned kSaveFormatOwn = 0;
constexpr unsigned kSaveFormatLayered = 0x50687433;  // 'Pht3'
constexpr unsigned kSaveFormatTIFF = 0x54494646;     // 'TIFF'
constexpr unsigned kSaveFormatJPEG = 0x4A504547;     // 'JPEG'
constexpr unsigned kSaveFormatBMP = 0x424D5046;      // 'BMPF'
// Flags of SaveDocument: bit 0 embeds the profile, bit 1 keeps the layers;
// all bits set leaves both to the host.
constexpr unsigned kSaveFlagsHostDefaults = 0xFFFFFFFFu;

[[nodiscard]] int SetImageDepth(int depth);
// Closes the active document without saving.
[[nodiscard]] int CloseDocument();
[[nodiscard]] int NewDocument(int width, int height, int depth, unsigned mode, unsigned fill);
[[nodiscard]] int SetCurrentDocumentID(int id);
// -1 when the host opened nothing new (the file may be open already).
[[nodiscard]] int OpenDocument(const char* path);
// Saves a copy of the active document. option: the JPEG quality, or bit 0
// for LZW compression of TIFF. A JPEG save first converts to 8 bits.
[[nodiscard]] int SaveDocument(const char* path, unsigned format, unsigned option, unsigned flags);
// Resizes the image to pixels at a resolution, keeping the selection.
[[nodiscard]] int ResizeDocument(int width, int height, double resolution);
// Duplicates the active document; the copy becomes active and carries the
// selection. On any failure after the copy was made it is closed again and
// the source made active.
[[nodiscard]] int DuplicateDocument();
