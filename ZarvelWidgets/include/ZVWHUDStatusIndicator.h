#pragma once

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "ZarvelExport.h"

// The busy indicator: a small frameless, half-transparent 64 x 64 window
// with a spinning progress bar, floating above a parent window as its
// child window, centred on a rectangle of it; it ignores the mouse and
// goes away when stopped. Its window comes from the framework's own
// interface file "HUDStatusIndicator", loaded through the framework's
// factory like any other.
class ZARVEL_EXPORT ZVWHUDWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 64;

    explicit ZVWHUDWindow(QWidget* parent = nullptr);

    // Sizes the direct children that are exactly progress bars (not
    // subclasses) to the whole window, as the interface file is loaded.
    void AwakeFromUi();
    // The first direct child that is exactly a progress bar.
    class QProgressBar* Indicator() const;

    bool CanBecomeKeyWindow() const { return true; }

    // A new fade timer stops and frees the one before.
    QTimer* FadeTimer() const { return m_fadeTimer.get(); }
    void SetFadeTimer(std::unique_ptr<QTimer> timer);

private:
    std::unique_ptr<QTimer> m_fadeTimer;
};

// Loads the indicator's window, places it over the parent's rectangle and
// starts and stops it.
class ZARVEL_EXPORT ZVWHUDStatusIndicatorMac {
public:
    // The rectangle is in the parent's coordinates; without a parent it is
    // taken as screen coordinates and the window floats alone.
    ZVWHUDStatusIndicatorMac(QWidget* parent, const QRect& rect);
    ~ZVWHUDStatusIndicatorMac();

    ZVWHUDWindow* Window() const { return m_window; }
    void StartProgress();
    void StopProgress();

private:
    QPointer<ZVWHUDWindow> m_window;
    QPointer<QWidget> m_parent;
    QRect m_parentRect;
};

// The exported way to make an indicator from a parent window and a
// rectangle; it owns the controller that does the work.
class ZARVEL_EXPORT ZarvelHUDStatusIndicator {
public:
    ZarvelHUDStatusIndicator(QWidget* parent, const QRect& rect);
    virtual ~ZarvelHUDStatusIndicator();
    ZVWHUDStatusIndicatorMac& Controller() { return *m_controller; }

private:
    std::unique_ptr<ZVWHUDStatusIndicatorMac> m_controller;
};
