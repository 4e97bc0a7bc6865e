#include "ZVTInterfaceFile.h"

#include <QFile>
#include <QUiLoader>

#include "ZarvelErrors.h"

static void InitialiseInterfaceFiles()
{
    // The files are compiled into the library; a static link keeps them
    // only through this reference.
    Q_INIT_RESOURCE(zarvelToolboxInterface);
}

std::unique_ptr<QDialog> LoadInterfaceFile(const QString& name)
{
    InitialiseInterfaceFiles();
    QFile file(":/zarvelToolbox/" + name + ".ui");
    if (!file.open(QIODevice::ReadOnly)) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return nullptr;
    }
    QUiLoader loader;
    std::unique_ptr<QWidget> loaded(loader.load(&file));
    auto* dialog = qobject_cast<QDialog*>(loaded.get());
    if (dialog == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        return nullptr;
    }
    loaded.release();
    return std::unique_ptr<QDialog>(dialog);
}
