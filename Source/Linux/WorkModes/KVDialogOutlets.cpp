/*
 * Loads an interface file whose root must be a QDialog and gives the caller ownership; any other
 * result is deleted, logged and returned as null.
 */
#include "KVDialogOutlets.h"

#include "KVInterfaceFile.h"
#include "ZarvelEventCodes.h"

std::unique_ptr<QDialog> KVLoadDialog(const char* name, QWidget* parent)
{
    std::unique_ptr<QWidget> loaded(KVLoadInterfaceFile(name, parent));
    if (qobject_cast<QDialog*>(loaded.get()) == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelOutOfMemory);
        return nullptr;
    }
    return std::unique_ptr<QDialog>(static_cast<QDialog*>(loaded.release()));
}
