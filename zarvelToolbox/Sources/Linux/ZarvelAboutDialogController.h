#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

#include "ZarvelBundle.h"

class AnimatingTabView;

// The "AboutBox" window, filled from the caller's bundle and strings table
// with the toolbox's own resources as fallbacks. Three pages: the product,
// contact information and thanks (removed when the caller has no thanks
// text). Rich texts are HTML files (Qt shows no RTF).
class ZarvelAboutDialogController {
public:
    static constexpr int kCompanyResponse = 1003;
    static constexpr int kOKResponse = -1000;

    ZarvelAboutDialogController(std::string callersStringsFilename, std::optional<ZarvelBundle> callersBundle,
                                std::optional<ZarvelBundle> toolboxBundle);
    ~ZarvelAboutDialogController();

    // The modal answer: kCompanyResponse or kOKResponse; 0 without a window.
    int run();
    QDialog* window() const { return m_window.get(); }
    AnimatingTabView* tabView() const { return m_tabView; }

    // The company's address: the caller's, else the toolbox's.
    std::string companyURL() const;

private:
    void windowDidLoad();
    std::optional<std::string> callerKey(const std::string& key) const;
    std::optional<std::string> toolboxKey(const std::string& key) const;

    std::string m_callersStringsFilename;
    std::optional<ZarvelBundle> m_callersBundle;
    std::optional<ZarvelBundle> m_toolboxBundle;
    std::unique_ptr<QDialog> m_window;
    AnimatingTabView* m_tabView = nullptr;
};

// The about box run for one call: the company button opens the company's
// page in the default browser.
void DoSplashScreen(const std::string& callerBundleIdentifier, const std::string& callerStringsTable);
