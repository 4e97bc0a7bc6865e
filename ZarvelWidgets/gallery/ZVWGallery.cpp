/*
 * Shows the gallery window and deletes it while the QApplication still exists.
 */
#include <QApplication>

#include "ZVWGalleryWindow.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget* window = ZVWMakeGalleryWindow();
    window->show();
    const int result = application.exec();
    delete window;
    return result;
}
