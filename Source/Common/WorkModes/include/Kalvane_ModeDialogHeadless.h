#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KVModeController.h"
#include "ZarvelGeometry.h"
#include "ZarvelHeadlessControl.h"
#include "ZarvelMessageHandler.h"

class ZarvelGLViewPlatform;

// A work-mode window without a display, for the silent replays and the
// tests: the services every work-mode window has (Kalvane_ModeDialog), on
// top of the window's own interface Services. Its modal run posts the
// scripted messages to the event handler in order and ends when a closing
// message answers 1 (ResultOfClosingMessage), or with 2 (Cancel) when the
// script runs out. Every outlet has a recording control, made on first
// use; the preview's surface is the one given at construction (none:
// nothing is drawn). Every call of the window services is recorded in
// order ("doModal", "title Kalvane - photo (50%)", "cursor 1", ...).
template <class Services>
class Kalvane_ModeDialogHeadless : public Services {
public:
    struct Message {
        int id = 0;
        long param = 0;
        double value = 0.0;
    };

    explicit Kalvane_ModeDialogHeadless(ZarvelGLViewPlatform* previewView) : m_previewView(previewView) { ++s_live; }
    ~Kalvane_ModeDialogHeadless() override { --s_live; }

    // The services.
    void setEventHandler(ZarvelMessageHandler* handler) override { m_handler = handler; }
    int doModal() override
    {
        Record("doModal");
        while (!m_messages.empty()) {
            const Message message = m_messages.front();
            m_messages.pop_front();
            if (Post(message) != 1)
                continue;
            if (const int result = ResultOfClosingMessage(message.id); result != 0)
                return result;
        }
        return kDialogResultCancel;
    }
    void doAutoPilot() override { Record("doAutoPilot"); }
    void hideWindow() override { Record("hideWindow"); }
    void setOpacity(double opacity) override { Record("opacity " + std::to_string(opacity)); }
    std::string windowTitle() const override { return m_baseTitle; }
    void setWindowTitle(const std::string& title) override
    {
        m_title = title;
        Record("title " + title);
    }
    void setDocNameInMenu(const std::string& text) override
    {
        m_docName = text;
        Record("docName " + text);
    }
    void enableUndo(bool enabled) override { SetUndoItem("undo", enabled); }
    void enableRedo(bool enabled) override { SetUndoItem("redo", enabled); }
    ZarvelControl* control(const std::string& outlet) override { return &Control(outlet); }
    ZarvelGLViewPlatform* previewView() override { return m_previewView; }
    VPoint currentPreviewMouse() const override { return m_previewMouse; }
    void resetPreviewTrackingRect() override { Record("resetPreviewTrackingRect"); }
    void setCursor(int cursor) override
    {
        m_cursor = cursor;
        Record("cursor " + std::to_string(cursor));
    }
    int currentCursor() const override { return m_cursor; }
    void runPreferences() override { Record("preferences"); }
    int doAbout() override
    {
        Record("about");
        return 0;
    }
    int doCheckUpdate(bool userInitiated) override
    {
        Record(userInitiated ? "checkUpdate user" : "checkUpdate");
        return 0;
    }

    // The script.
    void ScriptMessage(int id, long param = 0, double value = 0.0) { m_messages.push_back({id, param, value}); }
    void SetPreviewMouse(VPoint point) { m_previewMouse = point; }
    void SetBaseTitle(std::string title) { m_baseTitle = std::move(title); }

    // What the window was asked to do.
    ZarvelHeadlessControl& Control(const std::string& outlet)
    {
        std::unique_ptr<ZarvelHeadlessControl>& made = m_controls[outlet];
        if (!made)
            made = std::make_unique<ZarvelHeadlessControl>();
        return *made;
    }
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Whether a call was recorded.
    bool Called(const std::string& call) const
    {
        return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    }
    const std::string& Title() const { return m_title; }
    const std::string& DocNameInMenu() const { return m_docName; }
    // The undo item: its title ("undo" or "redo") and whether it is enabled.
    const std::string& UndoItemTitle() const { return m_undoTitle; }
    bool UndoItemEnabled() const { return m_undoEnabled; }
    // Windows of this kind alive in the process: a controller must release
    // its own.
    static int LiveWindows() { return s_live; }

protected:
    // The dialog result of a message that answered 1: 0 when that message
    // does not close the window.
    virtual int ResultOfClosingMessage(int id) = 0;
    void Record(std::string call) { m_calls.push_back(std::move(call)); }
    long Post(const Message& message)
    {
        return m_handler != nullptr ? m_handler->HandleMessage(message.id, message.param, message.value) : 0;
    }

private:
    void SetUndoItem(const char* title, bool enabled)
    {
        m_undoTitle = title;
        m_undoEnabled = enabled;
        Record(std::string(title) + (enabled ? " 1" : " 0"));
    }

    static inline int s_live = 0;
    ZarvelMessageHandler* m_handler = nullptr;
    ZarvelGLViewPlatform* m_previewView = nullptr;
    std::map<std::string, std::unique_ptr<ZarvelHeadlessControl>> m_controls;
    std::deque<Message> m_messages;
    std::vector<std::string> m_calls;
    std::string m_baseTitle = "Kalvane";
    std::string m_title;
    std::string m_docName;
    std::string m_undoTitle = "undo";
    bool m_undoEnabled = false;
    int m_cursor = 0;
    VPoint m_previewMouse{-10000, -10000};
};
