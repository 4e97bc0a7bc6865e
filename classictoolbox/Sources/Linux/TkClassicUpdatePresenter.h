#pragma once

#include <functional>
#include <string>

#include "ZVTUpdateCheck.h"

// The classic update check's windows: the offer (Download, Cancel, More
// Info, the automatic-check box), the no-update message, and, after
// Download, the choice of where to save the build, a progress window with
// Cancel and a closing alert.
class TkClassicUpdatePresenter : public ZVTUpdatePresenter {
public:
    // Asks where to save a file of this name; empty text when the user
    // declines. Tests put their own chooser in place.
    using SaveLocationChooser = std::function<std::string(const std::string& fileName)>;

    TkClassicUpdatePresenter();
    explicit TkClassicUpdatePresenter(SaveLocationChooser chooser);

    int showUpdate(const ZVTUpdateItem& item, bool& automaticChecks) override;
    void showNoUpdate(const std::string& message, bool& automaticChecks) override;
    void download(const ZVTUpdateItem& item) override;

    // Where the save window first offers to put the file: the user's
    // Desktop folder (the XDG user folders' setting, else ~/Desktop), or
    // the home folder when that does not exist.
    static std::string SuggestedSavePath(const std::string& fileName);

    // The build was saved whole.
    bool downloaded() const { return m_downloaded; }

private:
    // 0, kZarvelCancelled, or the failure's status.
    int fetch(const std::string& address, const std::string& path);

    SaveLocationChooser m_chooser;
    bool m_downloaded = false;
};
