#pragma once

class QWidget;

// The guided window's own look and its step display, on the window loaded
// from "KVWizardDialog": the toolbar, the frame round the preview and the
// step bar painted in their greys, and a step's text and number image.
void KVPaintWizardBars(QWidget& window);
// The step's text (when the strings table has one), its number image on
// the current-step button and image view, and its name beside them; a step
// outside 0 to 9, or a missing text or image, leaves what was shown.
void KVShowWizardStep(QWidget& window, int step, bool midStep, bool skipEpiblend, bool choseAutoColor);
