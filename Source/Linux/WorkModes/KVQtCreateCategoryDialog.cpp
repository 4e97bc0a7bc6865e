/*
 * Asks for a category name in a modal dialog. Create returns null unless every widget the class
 * uses is in the loaded window, which lets the constructor use them without null tests. OK passes
 * through OnOK, where the message handler can refuse it, while Cancel rejects the dialog directly.
 */
#include "KVQtCreateCategoryDialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "KVDialogOutlets.h"
#include "KVModalDialogMessages.h"
#include "ZarvelMessageHandler.h"
#include "ZarvelUtils.h"

std::unique_ptr<KVQtCreateCategoryDialog> KVQtCreateCategoryDialog::Create(QWidget* parent)
{
    std::unique_ptr<QDialog> window = KVLoadDialog("KVProCreateCategoryDialog", parent);
    if (!window || KVOutlet<QLineEdit>(*window, "_categoryNameTextField") == nullptr ||
        KVOutlet<QLabel>(*window, "_promptTextField") == nullptr ||
        KVOutlet<QLabel>(*window, "_errorTextField") == nullptr ||
        KVOutlet<QAbstractButton>(*window, "_okButton") == nullptr ||
        KVOutlet<QAbstractButton>(*window, "_cancelButton") == nullptr)
        return nullptr;
    return std::unique_ptr<KVQtCreateCategoryDialog>(new KVQtCreateCategoryDialog(std::move(window)));
}

KVQtCreateCategoryDialog::KVQtCreateCategoryDialog(std::unique_ptr<QDialog> window) : m_window(std::move(window))
{
    m_name = m_window->findChild<QLineEdit*>("_categoryNameTextField");
    m_error = m_window->findChild<QLabel*>("_errorTextField");
    m_error->hide();
    // OK is the controller's to allow; Enter in the field presses it.
    auto* ok = m_window->findChild<QAbstractButton*>("_okButton");
    // The window is the connection's context and belongs to this object, so the captured pointer
    // is not used after the window is gone.
    QObject::connect(ok, &QAbstractButton::clicked, m_window.get(), [this] { OnOK(); });
    QObject::connect(m_window->findChild<QAbstractButton*>("_cancelButton"), &QAbstractButton::clicked, m_window.get(),
                     &QDialog::reject);
}

KVQtCreateCategoryDialog::~KVQtCreateCategoryDialog() = default;

int KVQtCreateCategoryDialog::doModal()
{
    m_window->adjustSize();
    if (m_window->parentWidget() != nullptr) {
        QRect frame = m_window->frameGeometry();
        // The parent may be a child widget with a position relative to its own parent, so its
        // top-level window is the one to centre on.
        frame.moveCenter(m_window->parentWidget()->window()->frameGeometry().center());
        m_window->move(frame.topLeft());
    }
    // A close by the window manager rejects the dialog: Cancel.
    return m_window->exec() == QDialog::Accepted ? 1 : 2;
}

std::string KVQtCreateCategoryDialog::categoryName() const
{
    return m_name->text().toStdString();
}

void KVQtCreateCategoryDialog::setErrorText(const std::string& text)
{
    m_error->setText(QString::fromStdString(text));
    // Empty text hides the label, so passing "" clears an earlier error.
    m_error->setVisible(!text.empty());
}

void KVQtCreateCategoryDialog::OnOK()
{
    // A nonzero answer refuses the name: the dialog beeps and stays open for another try. Without
    // a handler any name is accepted, even an empty one.
    if (m_handler != nullptr && m_handler->HandleMessage(kMsgCheckCategoryExistence, 0, 0) != 0) {
        ZarvelUtils::beep();
        return;
    }
    m_window->accept();
}
