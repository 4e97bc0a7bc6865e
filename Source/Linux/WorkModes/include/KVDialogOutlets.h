#pragma once

#include <QDialog>

#include <memory>

#include "ZarvelErrors.h"

// The dialog of "<name>.ui" (through KVLoadInterfaceFile), or null when the
// file cannot be loaded or its top-level widget is no dialog (logged).
std::unique_ptr<QDialog> KVLoadDialog(const char* name, QWidget* parent = nullptr);

// The outlet of the name and type in a loaded window; null, with the
// outlet's name in the event log, when the interface file lacks it.
template <class Widget> Widget* KVOutlet(const QWidget& window, const char* name)
{
    auto* outlet = window.findChild<Widget*>(name);
    if (outlet == nullptr)
        ZarvelErrors::LogEntry("%s has no outlet %s\n", qPrintable(window.objectName()), name);
    return outlet;
}
