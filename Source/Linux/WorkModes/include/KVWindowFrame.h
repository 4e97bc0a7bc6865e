#pragma once

class QWidget;

// A window's frame kept in the product's preferences under a key, as a
// string: the first time a window is shown it takes its saved frame, or is
// centred on the screen when there is none; either way it is then moved
// onto an available screen.
void KVPlaceWindow(QWidget& window, const char* key);
void KVStoreWindowFrame(const QWidget& window, const char* key);
