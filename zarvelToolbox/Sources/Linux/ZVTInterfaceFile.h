#pragma once

#include <QDialog>
#include <QString>

#include <memory>

// The toolbox's windows come from its built-in interface files, named
// after the windows ("AutoUpdate", "AboutBox", …).
std::unique_ptr<QDialog> LoadInterfaceFile(const QString& name);

// A child of the window by its object name; null when the file lacks it.
template <typename Widget>
Widget* Outlet(QWidget& window, const char* name)
{
    return window.findChild<Widget*>(name);
}
