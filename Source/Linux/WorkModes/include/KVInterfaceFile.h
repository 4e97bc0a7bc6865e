#pragma once

#include <QString>

class QWidget;

// The work modes' interface files and images: Qt .ui files named after the
// design's interface files, the cursor images and the click sound, kept in
// this library's resources under ":/KVWorkModes/".
QString KVWorkModesResource(const QString& fileName);
// The top-level widget of "<name>.ui", made through the widget framework's
// loader (so the file may name its classes), or null when the file cannot be
// loaded ("failed to load <name>.nib" is written to the event log). The
// caller owns the widget.
QWidget* KVLoadInterfaceFile(const char* name, QWidget* parent = nullptr);
// Moves a window that lies (mostly) outside every screen onto the screen
// nearest to it, whole when it fits: a frame saved on a monitor that is no
// longer there must not put a modal window out of reach.
void KVConstrainToScreen(QWidget& window);
