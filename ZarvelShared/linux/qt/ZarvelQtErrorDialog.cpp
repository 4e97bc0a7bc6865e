#include "ZarvelQtErrorDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZarvelQtErrorDialog::ZarvelQtErrorDialog(const ZarvelErrorAlert& alert, QWidget* parent) : QDialog(parent)
{
    setModal(true);
    if (!alert.title.empty())
        setWindowTitle(QString::fromStdString(alert.title));

    auto* code = new QLabel(alert.code != 0 ? QString::number(alert.code) : QString(), this);
    code->setObjectName(kCodeFieldName);
    code->setTextFormat(Qt::PlainText);
    auto* description = new QLabel(QString::fromStdString(alert.description), this);
    description->setObjectName(kDescriptionFieldName);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(kOKButtonName);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(code);
    layout->addWidget(description);
    layout->addWidget(buttons);
}
