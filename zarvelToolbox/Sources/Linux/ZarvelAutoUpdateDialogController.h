#pragma once

#include <QDialog>

#include <memory>

#include "ZVTUpdateFeed.h"

// The "AutoUpdate" dialog: offers a newer build. Download answers 1, Skip
// 0; More Info opens the build's page and leaves the dialog open.
class ZarvelAutoUpdateDialogController {
public:
    ZarvelAutoUpdateDialogController(const ZVTUpdateItem& item, bool checkAtLaunch);

    // The modal answer (1 Download, 0 Skip); 0 when the window could not be made.
    int run();
    bool checkAtLaunchCheckBox() const;
    QDialog* window() const { return m_window.get(); }

private:
    void windowDidLoad();

    ZVTUpdateItem m_updateItem;
    bool m_checkAtLaunch;
    std::unique_ptr<QDialog> m_window;
};

// The "NoUpdateAvailable" dialog: a message and the automatic-check box.
class ZarvelNoUpdateAvailableDialogController {
public:
    ZarvelNoUpdateAvailableDialogController(bool checkAtLaunch, const std::string& message);

    void run();
    bool checkAtLaunchCheckBox() const;
    QDialog* window() const { return m_window.get(); }

private:
    std::string m_message;
    bool m_checkAtLaunch;
    std::unique_ptr<QDialog> m_window;
};
