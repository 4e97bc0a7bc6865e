/*
 * Shows the presets window as a Qt dialog loaded from an interface file. Make loads the dialog and
 * finds its widgets by name; Attach then puts the presets in the list and joins the widgets'
 * signals to the controller's actions. Run blocks in the dialog's event loop, so those actions run
 * inside it, until the controller ends the session and calls Close. The preset list's current row
 * is the only record of the selection: clicks, reloads and SelectPreset all change it, and
 * SelectedItem reads it back.
 */
#include "ZKvaneApertureEditWindowQt.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <cstdio>

#include "ZKvaneApertureEdit.h"
#include "ZKvaneDataSourceProtocolHandler.h"
#include "ZKvanePresetDataSource.h"
#include "ZKvanePresetList.h"
#include "ZVWUiLoader.h"
#include "ZarvelErrors.h"
#include "ZarvelToolbox.h"

namespace {

// Clears complete on a miss but does not set it on a hit, so one flag serves a row of lookups and
// each missing widget is logged before Make gives up.
template <class Widget> Widget* ApertureOutlet(const QWidget& window, const char* name, bool& complete)
{
    auto* outlet = window.findChild<Widget*>(name);
    if (outlet == nullptr) {
        ZarvelErrors::LogEntry("ZKvaneApertureEdit has no outlet %s\n", name);
        complete = false;
    }
    return outlet;
}

} // namespace

std::unique_ptr<ZKvaneApertureEditWindowQt> ZKvaneApertureEditWindowQt::Make(const QString& interfaceFile)
{
    ZVWUiLoader loader;
    std::unique_ptr<QWidget> top(loader.LoadFile(interfaceFile));
    // Null both when the file gave no widget and when its top widget is not a dialog; in the
    // second case top still owns the widget and deletes it.
    auto* dialog = qobject_cast<QDialog*>(top.get());
    if (dialog == nullptr) {
        ZarvelErrors::LogEntry("failed to load %s\n", qPrintable(interfaceFile));
        return nullptr;
    }
    std::unique_ptr<ZKvaneApertureEditWindowQt> window(new ZKvaneApertureEditWindowQt);
    // Ownership moves only after the cast has succeeded. From here an early return deletes the
    // dialog together with the window object.
    window->m_window.reset(static_cast<QDialog*>(top.release()));
    const QDialog& w = *window->m_window;
    bool complete = true;
    window->m_applyPresetButton = ApertureOutlet<QAbstractButton>(w, "_applyPresetButton", complete);
    window->m_openButton = ApertureOutlet<QAbstractButton>(w, "_openButton", complete);
    window->m_cancelButton = ApertureOutlet<QAbstractButton>(w, "_cancelButton", complete);
    window->m_helpButton = ApertureOutlet<QAbstractButton>(w, "_helpButton", complete);
    window->m_searchField = ApertureOutlet<QLineEdit>(w, "_searchField", complete);
    window->m_presetList = ApertureOutlet<QTreeView>(w, "_presetList", complete);
    window->m_descriptionField = ApertureOutlet<QLabel>(w, "_descriptionField", complete);
    window->m_presetImageView = ApertureOutlet<QLabel>(w, "_presetImageView", complete);
    window->m_noPreviewTextView = ApertureOutlet<QLabel>(w, "_noPreviewTextView", complete);
    if (!complete)
        return nullptr;
    return window;
}

ZKvaneApertureEditWindowQt::~ZKvaneApertureEditWindowQt() = default;

void ZKvaneApertureEditWindowQt::Attach(ZKvaneApertureEdit& controller, ZKvanePresetDataSource& presets)
{
    m_controller = &controller;
    m_model = new ZKvaneDataSourceProtocolHandler(presets, m_window.get());
    ZKvaneShowPresetsIn(*m_presetList, *m_model);
    // Set before currentChanged is connected, so the controller is not called while it is still
    // attaching the window; editWindow does the first update itself.
    m_presetList->setCurrentIndex(m_model->index(0, 0));
    ZKvaneApertureEdit* c = &controller;
    // The dialog is the context object of these connections, so they end with it. They hold a
    // plain pointer to the controller, which therefore has to outlive any signal from the dialog.
    QObject::connect(m_applyPresetButton, &QAbstractButton::clicked, m_window.get(), [c] { c->onApplyPresetButton(); });
    QObject::connect(m_openButton, &QAbstractButton::clicked, m_window.get(), [c] { c->onOpenButton(); });
    QObject::connect(m_cancelButton, &QAbstractButton::clicked, m_window.get(), [c] { c->onCancelButton(); });
    QObject::connect(m_helpButton, &QAbstractButton::clicked, m_window.get(), [c] { c->onHelpButton(); });
    QObject::connect(m_searchField, &QLineEdit::textChanged, m_window.get(),
                     [c](const QString& text) { c->onSearchStringChanged(text.toStdString()); });
    // Connected only after the list has been given its presets, because a Qt view gets a new
    // selection model whenever its model is set.
    QObject::connect(m_presetList->selectionModel(), &QItemSelectionModel::currentChanged, m_window.get(),
                     [c] { c->onPresetListSelectionChanged(); });
    QObject::connect(m_presetList, &QAbstractItemView::doubleClicked, m_window.get(),
                     [c] { c->onPresetListDoubleClick(); });
    // Escape cancels the session like the Cancel button.
    QObject::connect(m_window.get(), &QDialog::rejected, m_window.get(), [c] { c->onCancelButton(); });
}

void ZKvaneApertureEditWindowQt::ReloadPresets(bool expandFirstRow)
{
    // Reloaded first, so that the index taken below belongs to the new tree.
    m_model->ReloadData();
    // A reset drops the selection model's connections to nothing: the
    // current row is set again so the controller hears of it.
    m_presetList->setCurrentIndex(m_model->index(0, 0));
    if (expandFirstRow)
        m_presetList->expand(m_model->index(0, 0));
}

ZKvanePresetEntry* ZKvaneApertureEditWindowQt::SelectedItem() const
{
    // The model does not exist before Attach; until then nothing counts as selected.
    return m_model ? m_model->EntryOf(m_presetList->currentIndex()) : nullptr;
}

void ZKvaneApertureEditWindowQt::SetApplyPresetEnabled(bool enabled)
{
    m_applyPresetButton->setEnabled(enabled);
}

void ZKvaneApertureEditWindowQt::SetDescription(const std::string& text)
{
    m_descriptionField->setText(QString::fromStdString(text));
}

bool ZKvaneApertureEditWindowQt::ShowPreviewImage(const std::vector<uint8_t>& bytes)
{
    QPixmap image;
    // On failure the labels are left as they were; the controller answers false with
    // HidePreviewImage(true), which clears the old picture.
    if (bytes.empty() || !image.loadFromData(bytes.data(), static_cast<uint>(bytes.size())))
        return false;
    // Fitted inside the label without distortion: a 400 by 400 image in a 200 by 100 label becomes
    // 100 by 100.
    m_presetImageView->setPixmap(
        image.scaled(m_presetImageView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_presetImageView->show();
    m_noPreviewTextView->hide();
    return true;
}

void ZKvaneApertureEditWindowQt::HidePreviewImage(bool showNoPreviewText)
{
    m_presetImageView->clear();
    m_presetImageView->hide();
    m_noPreviewTextView->setVisible(showNoPreviewText);
}

bool ZKvaneApertureEditWindowQt::Confirm(const std::string& text)
{
    QMessageBox sheet(QMessageBox::Warning, "Kalvane", QString::fromStdString(text), QMessageBox::NoButton,
                      m_window.get());
    QPushButton* continueButton = sheet.addButton("Continue", QMessageBox::AcceptRole);
    sheet.addButton("Cancel", QMessageBox::RejectRole);
    sheet.setDefaultButton(continueButton);
    sheet.setObjectName("ZKvaneApertureConfirmation");
    sheet.exec();
    m_window->activateWindow();
    // The buttons are custom ones, so the clicked button is compared, not the value of exec.
    // Escape counts as Cancel and gives false.
    return sheet.clickedButton() == continueButton;
}

void ZKvaneApertureEditWindowQt::Warn(const std::string& text)
{
    QMessageBox sheet(QMessageBox::Warning, "Kalvane", QString::fromStdString(text), QMessageBox::Ok, m_window.get());
    sheet.exec();
    m_window->activateWindow();
}

void ZKvaneApertureEditWindowQt::ShowHelpPage(const std::string& title, const std::string& url)
{
    doNonPrefWelcomeDialog(title.c_str(), 0, url.c_str());
    m_window->activateWindow();
}

std::string ZKvaneApertureEditWindowQt::SavedFrame() const
{
    // geometry leaves out the title bar and borders, and setGeometry in TakeFrame does the same,
    // so a saved frame does not drift from session to session.
    const QRect frame = m_window->geometry();
    return std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + " " +
           std::to_string(frame.height());
}

bool ZKvaneApertureEditWindowQt::TakeFrame(const std::string& frame)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Fewer than four numbers, or a width or height of zero or less, is refused before the window
    // is touched.
    if (std::sscanf(frame.c_str(), "%d %d %d %d", &x, &y, &width, &height) != 4 || width <= 0 || height <= 0)
        return false;
    const QRect taken(x, y, width, height);
    // Any overlap with a screen's usable area is enough. On a single screen 1920 wide, a frame at
    // x 1900 is taken if its height range fits too, while one at x 2000 is refused and the window
    // stays put.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(taken)) {
            m_window->setGeometry(taken);
            return true;
        }
    return false;
}

void ZKvaneApertureEditWindowQt::Show()
{
    m_window->show();
}

void ZKvaneApertureEditWindowQt::Hide()
{
    m_window->hide();
}

int ZKvaneApertureEditWindowQt::Run()
{
    m_window->exec();
    // The dialog's own result is dropped: whether the session was cancelled is known to the
    // controller, which also cancels one left open.
    return 0;
}

void ZKvaneApertureEditWindowQt::Close()
{
    // The session is over: the window's own rejection must not end it again.
    QObject::disconnect(m_window.get(), &QDialog::rejected, m_window.get(), nullptr);
    // Ends the event loop started by exec, which lets Run return.
    m_window->done(QDialog::Accepted);
}

QWidget* ZKvaneApertureEditWindowQt::Outlet(const std::string& name) const
{
    return m_window->findChild<QWidget*>(QString::fromStdString(name));
}

bool ZKvaneApertureEditWindowQt::SelectPreset(const std::string& path)
{
    // An unknown path gives an invalid row and leaves the selection alone.
    const QModelIndex row = ZKvanePresetRow(*m_model, QString::fromStdString(path));
    if (!row.isValid())
        return false;
    // Only a preset inside a category has a valid parent; a top-level row needs nothing opened.
    if (row.parent().isValid())
        m_presetList->expand(row.parent());
    // Emits currentChanged when the row differs, so the controller updates as it does for a click.
    m_presetList->setCurrentIndex(row);
    return true;
}
