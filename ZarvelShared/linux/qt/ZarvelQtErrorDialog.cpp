#include "ZarvelQtErrorDialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUiLoader>

#include "ZarvelErrors.h"

// Outside every namespace, as the resource's initialiser is.
static void InitialiseErrorDialogFile()
{
    // The file is compiled into the library; a static link keeps it only
    // through this reference.
    Q_INIT_RESOURCE(ZarvelSharedQtInterface);
}

namespace {

// The outlet of that name and class; null, logged by its name, when the
// window has none.
template <typename Outlet> Outlet* BindErrorDialogOutlet(QWidget& window, const char* name)
{
    auto* outlet = window.findChild<Outlet*>(name);
    if (outlet == nullptr)
        ZarvelErrors::LogEntry("ZarvelErrorDialogMac::init> the window has no outlet %s\n", name);
    return outlet;
}

} // namespace

std::unique_ptr<QDialog> ZarvelQtErrorDialog::Make(const ZarvelErrorAlert& alert, const QString& path)
{
    InitialiseErrorDialogFile();
    QFile file(path);
    std::unique_ptr<QWidget> loaded;
    if (file.open(QIODevice::ReadOnly)) {
        QUiLoader loader;
        loaded.reset(loader.load(&file));
    }
    if (qobject_cast<QDialog*>(loaded.get()) == nullptr || loaded->objectName() != kWindowName) {
        ZarvelErrors::LogEntry("ZarvelErrorDialogMac::init> Failed to load ZarvelErrorDialog nib\n");
        return nullptr;
    }
    std::unique_ptr<QDialog> window(static_cast<QDialog*>(loaded.release()));
    auto* code = BindErrorDialogOutlet<QLabel>(*window, kCodeFieldName);
    auto* description = BindErrorDialogOutlet<QLabel>(*window, kDescriptionFieldName);
    auto* ok = BindErrorDialogOutlet<QPushButton>(*window, kOKButtonName);
    if (code == nullptr || description == nullptr || ok == nullptr)
        return nullptr;

    window->setModal(true);
    if (!alert.title.empty())
        window->setWindowTitle(QString::fromStdString(alert.title));
    code->setTextFormat(Qt::PlainText);
    code->setText(alert.code != 0 ? QString::number(alert.code) : QString());
    description->setTextFormat(Qt::PlainText);
    description->setText(QString::fromStdString(alert.description));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, window.get(), &QDialog::accept);
    return window;
}
