#pragma once

// The shape of every control wrapper: a pointer to the control it drives,
// none until Init. A wrapper never owns its control (the window does) and
// sends it nothing when it goes. A call on a wrapper without a control
// does nothing and reads as 0, false or empty.
template <typename Control>
class ZarvelWrappedControl {
public:
    ZarvelWrappedControl() = default;
    ZarvelWrappedControl(const ZarvelWrappedControl&) = delete;
    ZarvelWrappedControl& operator=(const ZarvelWrappedControl&) = delete;
    virtual ~ZarvelWrappedControl() { m_control = nullptr; }

    void Init(Control* control) { m_control = control; }
    Control* GetControl() const { return m_control; }

protected:
    Control* m_control = nullptr;
};
