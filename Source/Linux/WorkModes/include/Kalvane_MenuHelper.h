#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QMenuBar;
class QWidget;
class ZarvelMessageHandler;

// What a menu helper asks of the work-mode window it serves.
class Kalvane_MenuOwner {
public:
    // The window's menu interface file for the host it runs in.
    virtual const char* getMenuString() const = 0;
    // 0 for the guided window, 1 for the full-control window.
    virtual int ownerDialogConst() const = 0;
    // The window the menu bar goes in (its layout's menu bar).
    virtual QWidget* menuWindow() const = 0;
    virtual const QWidget* applyButton() const = 0;

protected:
    virtual ~Kalvane_MenuOwner() = default;
};

// A work-mode window's main menu while it runs inside the host. Hosts from
// version 12 on get their menus from the window's menu interface file;
// older hosts keep their own menus, and the window gets a helper that does
// nothing and lets every item act.
class Kalvane_MenuHelper {
public:
    // The host's version as the plug-ins pack it (major x 256 + minor x 16
    // + fix), asked of the host by whoever runs the windows (the filter
    // hands its own reading over when it loads them). Answers the query
    // installed before.
    using HostVersionQuery = uint32_t (*)();
    static HostVersionQuery InstallHostVersionQuery(HostVersionQuery query);
    // The host's answer; 0 while no query is installed.
    static uint32_t HostVersion();

    // The helper for the host the window runs in; it keeps the window and
    // starts with no handler.
    static std::unique_ptr<Kalvane_MenuHelper> CreateMenuHandler(Kalvane_MenuOwner& window);

    virtual ~Kalvane_MenuHelper() = default;
    // Puts the window's menu bar in place; the bar, or null when the host's
    // menus stay (or the menu file cannot be loaded). The handler is asked
    // to refresh the window's title.
    virtual QMenuBar* InstallMainMenu() = 0;
    // 1 enable, 0 disable, -1 no decision (the window decides itself).
    virtual int ValidateMenuItem(const QAction& item) const = 0;
    // The one undo item shows undo (or redo) and whether it may act.
    virtual void EnableUndo(bool enabled) = 0;
    virtual void EnableRedo(bool enabled) = 0;
    virtual void SetDocumentName(const std::string& name) = 0;
    virtual void SetEventHandler(ZarvelMessageHandler* handler) = 0;
};
