#pragma once

#include <QWidget>

// The gallery: every control of the framework in each of its states, in
// one dark window. Built by the gallery program and by the tests, which
// save a screenshot of it.
QWidget* ZVWMakeGalleryWindow();
