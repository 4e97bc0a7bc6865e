#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

#include "TkCreditsStages.h"

class QLabel;
class QPushButton;

// The classic about box: a credits area that shows the product's picture
// and, one click at a time, its credits texts; four lines of product text
// with the version; a button to the maker's web page (which also closes
// the box) and a credits button. Everything comes from the current
// resource file.
class TkClassicAboutBox {
public:
    TkClassicAboutBox(int16_t pictureId, int16_t stringsId, int16_t firstTextId);
    ~TkClassicAboutBox();

    // Runs the box modally.
    void run();
    QDialog& window() { return *m_window; }
    const TkCreditsStages& stages() const { return m_stages; }
    void clickCreditsArea();
    void showCredits();
    void openWebPage();

private:
    void drawCreditsStage();

    int16_t m_pictureId;
    int16_t m_stringsId;
    int16_t m_firstTextId;
    TkCreditsStages m_stages;
    std::unique_ptr<QDialog> m_window;
    QLabel* m_creditsArea = nullptr;
};

// The about request: the box for one call.
void TkDoSplashScreen(int16_t dialogId, int16_t pictureId, int16_t stringsId, int16_t firstTextId);
