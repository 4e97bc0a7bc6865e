#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "ZarvelControl.h"

// One control of a Qt window as its controller drives it, whatever Qt
// class the window's interface file made it: a slider (value and range), a
// check box or button (its checked state, its title), a value field (the
// integer it shows, its text), a pop-up (its selected index) or a label.
// Changes made through it post nothing: the window's actions answer the
// user only, never the controller's own updates.
//
// It stands in for the foundation's per-class wrappers (ZarvelSliderWrapper
// and the like) between the windows and their controllers: the controllers
// are portable, shared with the headless model and its tests, and reach
// every outlet through the one ZarvelControl face without knowing which
// class the interface file made it; the wrappers' faces differ per class
// (the slider's bounds and value are unsigned) and serve window code that
// knows its control's class.
class KVQtControl final : public ZarvelControl {
public:
    explicit KVQtControl(QWidget* widget) : m_widget(widget) {}

    QWidget* Widget() const { return m_widget; }
    // A button that shows one picture per value (the view-mode button):
    // its value is then the index of the picture it shows, not a state.
    void ShowPictures(std::vector<QImage> pictures);

    void SetValue(long value) override;
    long Value() const override;
    void SetText(const std::string& text) override;
    std::string Text() const override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    void SetHidden(bool hidden) override;
    // Hidden by itself, whether or not its window shows.
    bool IsHidden() const override;
    void SetRange(long minimum, long maximum) override;

private:
    void ShowPicture(long index);

    QPointer<QWidget> m_widget;
    std::vector<QImage> m_pictures;
    long m_pictureIndex = 0;
};
