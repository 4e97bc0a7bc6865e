/*
 * Runs the preset dialog on widgets loaded from a UI file and found by name. Create binds the
 * widgets and connects their signals, which Post forwards to m_handler as messages; the controller
 * reads and changes the widgets through the small accessors. OK and Cancel send no message: they
 * end the exec call in doModal, which turns the result into 1 or 2. KVRunPresetDialog ties the
 * parts together, handing the new window to the controller's Init before Run.
 */
#include "KVQtPresetDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "KVDialogOutlets.h"
#include "KVModalDialogMessages.h"
#include "KVPreferences.h"
#include "KVPresetDialogController.h"
#include "KVQtCreateCategoryDialog.h"
#include "KVWindowFrame.h"
#include "ZarvelMessageHandler.h"

// The pointers are borrowed from the loaded window and are of use only while m_window lives. The
// accessors use them unchecked, which holds because Create gives up when Bind fails.
struct KVQtPresetDialog::Outlets {
    QComboBox* category = nullptr;
    std::array<QLineEdit*, 3> fields = {};
    QLabel* error = nullptr;
    QPushButton* ok = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* presetsFolder = nullptr;

    // False, with the missing outlet logged, unless every outlet is there.
    bool Bind(const QDialog& window)
    {
        category = KVOutlet<QComboBox>(window, "_categoryPopUpButton");
        // KVPresetField values index this array, so the order here has to follow that enumeration:
        // name, creator, description.
        fields = {KVOutlet<QLineEdit>(window, "_presetNameTextField"), KVOutlet<QLineEdit>(window, "_creatorTextField"),
                  KVOutlet<QLineEdit>(window, "_descriptionTextField")};
        error = KVOutlet<QLabel>(window, "_errorTextField");
        ok = KVOutlet<QPushButton>(window, "_okButton");
        cancel = KVOutlet<QAbstractButton>(window, "_cancelButton");
        presetsFolder = KVOutlet<QAbstractButton>(window, "_openPresetsFolderButton");
        return category && fields[0] && fields[1] && fields[2] && error && ok && cancel && presetsFolder;
    }
};

// Gives null when the UI file does not load or an outlet is missing. No handler is set here, and
// until there is one Post drops messages.
std::unique_ptr<KVQtPresetDialog> KVQtPresetDialog::Create(QWidget* parent)
{
    std::unique_ptr<QDialog> window = KVLoadDialog("KVProPresetDialog", parent);
    if (!window)
        return nullptr;
    auto outlets = std::make_unique<Outlets>();
    if (!outlets->Bind(*window))
        return nullptr;
    std::unique_ptr<KVQtPresetDialog> dialog(new KVQtPresetDialog(std::move(window)));
    dialog->m_outlets = std::move(outlets);
    const Outlets& bound = *dialog->m_outlets;
    // The slots below capture this raw pointer. The dialog stays at one heap address, and the
    // connections hang on its own window, so they end when that window is destroyed.
    KVQtPresetDialog* self = dialog.get();
    QDialog* shown = dialog->m_window.get();
    bound.error->hide();
    // Before the new-category command, the line that is no category.
    bound.category->insertSeparator(0);
    QObject::connect(bound.ok, &QAbstractButton::clicked, shown, [shown] { shown->done(1); });
    QObject::connect(bound.cancel, &QAbstractButton::clicked, shown, &QDialog::reject);
    QObject::connect(bound.presetsFolder, &QAbstractButton::clicked, shown,
                     [self] { self->Post(kMsgShowPresetsFolder, 0); });
    // activated reports a choice by the user, not a call of setCurrentIndex, so selectCategoryItem
    // posts nothing back to the controller.
    QObject::connect(bound.category, &QComboBox::activated, shown,
                     [self] { self->Post(kMsgCategoryPopUpSelection, 0); });
    // Each message carries the number of the edited field. textEdited stays silent on setText, so
    // setFieldText cannot start a loop of messages.
    for (int field = kPresetFieldName; field <= kPresetFieldDescription; ++field)
        QObject::connect(bound.fields[std::size_t(field)], &QLineEdit::textEdited, shown,
                         [self, field] { self->Post(kMsgTextFieldValidity, field); });
    return dialog;
}

KVQtPresetDialog::KVQtPresetDialog(std::unique_ptr<QDialog> window) : m_window(std::move(window)) {}

KVQtPresetDialog::~KVQtPresetDialog() = default;

long KVQtPresetDialog::Post(int message, long parameter) const
{
    return m_handler != nullptr ? m_handler->HandleMessage(message, parameter, 0) : 0;
}

int KVQtPresetDialog::doModal()
{
    // Only the first run places the window; a later run of the same object leaves it where it
    // stands.
    if (!m_placed) {
        KVPlaceWindow(*m_window, KVPreferences::kPresetWindowFrame);
        m_placed = true;
    }
    // A close by the window manager rejects the dialog: Cancel.
    const int result = m_window->exec() == 1 ? 1 : 2;
    KVStoreWindowFrame(*m_window, KVPreferences::kPresetWindowFrame);
    return result;
}

void KVQtPresetDialog::endModal()
{
    // Closing a visible QDialog rejects it, so a doModal that is still waiting returns 2.
    m_window->close();
}

void KVQtPresetDialog::setWindowTitle(const std::string& title)
{
    m_window->setWindowTitle(QString::fromStdString(title));
}

void KVQtPresetDialog::setOKTitle(const std::string& title)
{
    m_outlets->ok->setText(QString::fromStdString(title));
}

void KVQtPresetDialog::setOKEnabled(bool enabled)
{
    m_outlets->ok->setEnabled(enabled);
}

std::string KVQtPresetDialog::fieldText(KVPresetField field) const
{
    return m_outlets->fields[std::size_t(field)]->text().toStdString();
}

void KVQtPresetDialog::setFieldText(KVPresetField field, const std::string& text)
{
    m_outlets->fields[std::size_t(field)]->setText(QString::fromStdString(text));
}

void KVQtPresetDialog::setFieldEnabled(KVPresetField field, bool enabled)
{
    m_outlets->fields[std::size_t(field)]->setEnabled(enabled);
}

// The caller counts in UTF-8 bytes and the line edit in UTF-16 units. With the cursor after the
// first letter of "éa", position 1 becomes offset 2.
std::size_t KVQtPresetDialog::fieldInsertion(KVPresetField field) const
{
    const QLineEdit& edit = *m_outlets->fields[std::size_t(field)];
    return std::size_t(edit.text().left(edit.cursorPosition()).toUtf8().size());
}

// The reverse of fieldInsertion: offset 2 in "éa" decodes to one letter and gives cursor position
// 1. The offset should fall between characters; one past the end puts the cursor at the end,
// because left() then returns all the bytes.
void KVQtPresetDialog::setFieldInsertion(KVPresetField field, std::size_t offset)
{
    QLineEdit& edit = *m_outlets->fields[std::size_t(field)];
    const QByteArray bytes = edit.text().toUtf8();
    edit.setCursorPosition(int(QString::fromUtf8(bytes.left(qsizetype(offset))).size()));
}

void KVQtPresetDialog::setErrorText(const std::string& text)
{
    m_outlets->error->setText(QString::fromStdString(text));
    // An empty text hides the label, the state Create starts it in.
    m_outlets->error->setVisible(!text.empty());
}

int KVQtPresetDialog::categoryItemCount() const
{
    // A separator counts as an item in a QComboBox, so the line inserted by Create is included
    // here and takes up an index of its own.
    return m_outlets->category->count();
}

void KVQtPresetDialog::insertCategoryItem(int index, const std::string& title)
{
    m_outlets->category->insertItem(index, QString::fromStdString(title));
}

int KVQtPresetDialog::selectedCategoryItem() const
{
    // Gives -1 when no item is current.
    return m_outlets->category->currentIndex();
}

void KVQtPresetDialog::selectCategoryItem(int index)
{
    m_outlets->category->setCurrentIndex(index);
}

void KVQtPresetDialog::setCategoryEnabled(bool enabled)
{
    m_outlets->category->setEnabled(enabled);
}

std::unique_ptr<KVCreateCategoryDialogWindow> KVQtPresetDialog::makeCreateCategoryWindow()
{
    // The parent is this dialog's window, so the new dialog opens over it and not over the window
    // behind.
    return KVQtCreateCategoryDialog::Create(m_window.get());
}

void KVRunPresetDialog(QWidget* parent, KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                       const std::string* name)
{
    KVPresetDialogController controller(model, mode);
    // A failed Create reaches Init as a null window; any answer from Init but 0 skips Run.
    if (controller.Init(KVQtPresetDialog::Create(parent), category, name) == 0)
        controller.Run();
}
