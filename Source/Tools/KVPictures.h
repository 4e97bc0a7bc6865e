#pragma once

#include <QImage>

#include <span>
#include <string>

// The pictures the product shows, drawn at build time rather than kept as
// files: each is its file name without ".png" and the function that draws
// it. Drawing needs no application object (no text is drawn).
struct KVPicture {
    const char* name;
    QImage (*draw)();
};

// The preview controls' strip faces, end caps, hue-strip gloss and colour
// dots, read from the filter bundle's resources folder.
std::span<const KVPicture> KVControlPictures();

// The full-control window's view-mode button faces, 32 x 20, in the order
// of the view modes ("previewSingle", "previewSideBySideHoriz",
// "previewSplitHoriz", "previewSideBySideVert", "previewSplitVert"), and
// its "logo", 26 x 26; read from the filter bundle's resources folder.
std::span<const KVPicture> KVWindowPictures();

// The HUD family's pictures: the panels' "HUDCloseButton" (13 x 13) and the
// pieces of its push buttons, check boxes, radio buttons, pop-ups and
// sliders, "N" normal and "P" pressed; read from the filter bundle's
// resources folder.
std::span<const KVPicture> KVHUDPictures();

// The framed family's pictures: the window's corners ("IWWindowCornerTL",
// "TR", "BL", "BR") and "IWWindowResizeControl", and the pieces of its push
// buttons, check boxes and pop-ups, "N" normal, "P" pressed, "D" disabled;
// read from the filter bundle's resources folder.
std::span<const KVPicture> KVFramedPictures();

// The guided mode's cursors, 32 x 32, two-coloured.
std::span<const KVPicture> KVCursorPictures();

// The welcome chooser's three start pictures, 96 x 96.
std::span<const KVPicture> KVWelcomePictures();

// The guided window's step numbers, "wizardstep1" to "wizardstep10",
// 32 x 32.
std::span<const KVPicture> KVWizardStepPictures();

// Pictures the filter reads as raw resources: rows of straight-alpha RGBA
// bytes, top row first. "disclosure", 16 x 16: the triangle on the preview's
// before/after labels.
std::span<const KVPicture> KVRawPictures();

// The box-shot picture of the product's about box, "ProductBoxShot".
std::span<const KVPicture> KVBoxShotPictures();

// Writes each picture's bytes as above into "<folder>/raw/<name>.bin".
bool KVWriteRawPictures(std::span<const KVPicture> pictures, const std::string& folder);

// Draws each picture into "<folder>/<name>.png", making the folder first.
// False, after a message on stderr, when the folder or a file cannot be
// written.
bool KVWritePictures(std::span<const KVPicture> pictures, const std::string& folder);

// A fully transparent picture to draw on.
QImage KVBlankPicture(int width, int height);
