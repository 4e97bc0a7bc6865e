#pragma once

#include <QApplication>

#include "ZarvelQtApplication.h"

// The one Qt application of the test program, made on first use (the test
// list is read without a display) and kept until the process ends.
inline QApplication& QtTestApp()
{
    (void)ZarvelQtApplication::Ensure();
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}
