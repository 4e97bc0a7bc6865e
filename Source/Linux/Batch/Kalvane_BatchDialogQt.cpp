/*
 * Shows the batch dialog with Qt widgets and translates between them and a controller that knows
 * controls only by pane, row and outlet name. Make loads the window, puts the panes into their
 * placeholders and wires everything up. User input then flows through the Connect handlers to
 * m_actions, while the controller's updates come back through setters that find the widget by its
 * address. Where a change could echo as input, the setter blocks the widget's signals. Naming rows
 * are rebuilt on demand and wired in the same way.
 */
#include "Kalvane_BatchDialogQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardItemModel>
#include <QValidator>

#include <algorithm>

#include "KVDialogOutlets.h"
#include "KVInterfaceFile.h"
#include "KVToolboxGlue.h"
#include "ZarvelErrors.h"

namespace {

// Asks the controller whether a field may hold what is being typed.
class KVBatchFieldValidator final : public QValidator {
public:
    // Holds a reference to the dialog's pointer, not a copy: validators are made inside Make,
    // before its caller has a window to give actions to, and must see what is set later.
    KVBatchFieldValidator(QObject* parent, KVBatchDialogActions*& actions, KVBatchControl control)
        : QValidator(parent), m_actions(actions), m_control(std::move(control))
    {
    }
    State validate(QString& input, int&) const override
    {
        // Never answers Intermediate, so a refused keystroke does not enter the field. Accepts
        // therefore has to allow unfinished input: typing 12 asks about 1 first. Without actions
        // everything is accepted.
        return m_actions == nullptr || m_actions->Accepts(m_control, input.toStdString()) ? Acceptable : Invalid;
    }

private:
    KVBatchDialogActions*& m_actions;
    KVBatchControl m_control;
};

// Ties a pane to the interface file it is loaded from and to the dialog widget that will hold it.
struct KVBatchPaneFile {
    KVBatchPane pane;
    const char* file;
    const char* placeholder;
};

// One file may serve several panes, and the TIFF and JPEG options share a placeholder, so both sit
// in the same layout.
const KVBatchPaneFile kBatchPaneFiles[] = {
    {KVBatchPane::kFileTiffOptions, "Kalvane_BatchTiffOptionsViewMac", "fileOptionsPane"},
    {KVBatchPane::kFileJpegOptions, "Kalvane_BatchJpegOptionsViewMac", "fileOptionsPane"},
    {KVBatchPane::kFileResize, "Kalvane_BatchResizeViewMac", "fileResizePane"},
    {KVBatchPane::kJpegJpegOptions, "Kalvane_BatchJpegOptionsViewMac", "jpegOptionsPane"},
    {KVBatchPane::kJpegResize, "Kalvane_BatchResizeViewMac", "jpegResizePane"},
};

// Used to reserve height: with rows 30 high and a spacing of 6, the holder gets at least 6 * 36 =
// 216, however few rows are shown.
constexpr int kBatchMaxNamingRows = 6;



QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

// A label shows disabled by its colour; it is never disabled as a control.
void ShowLabelEnabled(QLabel& label, bool enabled)
{
    // The colour comes from the application's palette, not the label's own, so repeated switching
    // cannot drift. As the label itself stays enabled, the description line can still show its
    // tip.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(group, QPalette::WindowText));
    label.setPalette(palette);
}

} // namespace

// The dialog shows no pop-up tool tips: the description line under the
// tabs shows the tip of the enabled control under the mouse.
class KVBatchDescriptionLine final : public QObject {
public:
    // The line may be null: the pop-up tips are then still taken away, but nothing is shown in
    // their place.
    KVBatchDescriptionLine(QObject* parent, QLabel* line) : QObject(parent), m_line(line) {}

    // Takes over the tips of the widget and of everything in it.
    void Collect(QWidget& widget)
    {
        // findChildren leaves out the widget itself, so it is added by hand.
        QList<QWidget*> widgets = widget.findChildren<QWidget*>();
        widgets.append(&widget);
        for (QWidget* w : widgets) {
            if (w->toolTip().isEmpty())
                continue;
            // The text moves to a property and the tool tip is emptied, which leaves Qt nothing to
            // pop up. A second Collect over the same widget finds no tip and skips it.
            w->setProperty(kDescription, w->toolTip());
            w->setToolTip({});
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A disabled control empties the line, so the tip of the one before it does not linger.
        if (m_line != nullptr && widget != nullptr && event->type() == QEvent::Enter)
            m_line->setText(widget->isEnabled() ? widget->property(kDescription).toString() : QString());
        else if (m_line != nullptr && event->type() == QEvent::Leave)
            m_line->clear();
        // Never consumes the event, so the widget still gets its own enter and leave handling.
        return false;
    }

private:
    static constexpr const char* kDescription = "kvDescription";
    QLabel* m_line;
};

// Gives null if the window or one of its panes cannot be loaded, so a caller never holds a partly
// built dialog.
std::unique_ptr<Kalvane_BatchDialogQt> Kalvane_BatchDialogQt::Make()
{
    std::unique_ptr<Kalvane_BatchDialogQt> window(new Kalvane_BatchDialogQt);
    window->m_window = KVLoadDialog("Kalvane_BatchDialogMac");
    if (!window->m_window || !window->LoadPanes())
        return nullptr;
    // Comes after LoadPanes: Connect recognises the controls that belong to panes by the entries
    // in m_panes.
    window->Connect(*window->m_window, KVBatchPane::kDialog, 0);
    window->m_description =
        new KVBatchDescriptionLine(window->m_window.get(), KVOutlet<QLabel>(*window->m_window, "_descriptionField"));
    // Covers the panes too, as they are already inside the window. Naming rows come later and are
    // collected as they are made.
    window->m_description->Collect(*window->m_window);
    return window;
}

Kalvane_BatchDialogQt::~Kalvane_BatchDialogQt() = default;

bool Kalvane_BatchDialogQt::LoadPanes()
{
    for (const KVBatchPaneFile& file : kBatchPaneFiles) {
        QWidget* placeholder = KVOutlet<QWidget>(*m_window, file.placeholder);
        // A missing placeholder and a file that fails to load end alike: the pane is null and
        // loading stops.
        QWidget* pane = placeholder != nullptr ? KVLoadInterfaceFile(file.file, placeholder) : nullptr;
        if (pane == nullptr)
            return false;
        // Each pane keeps its own name space: its outlets repeat.
        pane->setObjectName(QString("%1.%2").arg(file.placeholder).arg(int(file.pane)));
        placeholder->layout()->addWidget(pane);
        // Stored before Connect runs. Slots are indexed by the pane's enum value, which PaneWidget
        // relies on.
        m_panes[int(file.pane)] = pane;
        Connect(*pane, file.pane, 0);
    }
    return true;
}

// The dialog and the naming rows have no slot in m_panes and are answered first. The row counts
// only for naming; one out of range gives null.
QWidget* Kalvane_BatchDialogQt::PaneWidget(KVBatchPane pane, int row) const
{
    if (pane == KVBatchPane::kDialog)
        return m_window.get();
    if (pane == KVBatchPane::kNaming)
        return row >= 0 && row < int(m_namingRows.size()) ? m_namingRows[size_t(row)] : nullptr;
    return m_panes[int(pane)];
}

// An empty outlet addresses the pane itself, which lets SetVisible or SetEnabled act on a whole
// pane. An unknown address gives null, and the setters then do nothing.
QWidget* Kalvane_BatchDialogQt::Find(const KVBatchControl& control) const
{
    QWidget* pane = PaneWidget(control.pane, control.row);
    if (pane == nullptr || control.outlet.empty())
        return pane;
    // Outlet names are unique within a pane; the dialog's own never repeat
    // a pane's.
    return pane->findChild<QWidget*>(Utf8(control.outlet));
}

void Kalvane_BatchDialogQt::Connect(QWidget& paneWidget, KVBatchPane pane, int row)
{
    // The address is built once from the object name and copied into the handlers, so renaming a
    // control later would not change what is reported.
    const auto control = [pane, row](QObject* widget) {
        return KVBatchControl{pane, row, widget->objectName().toStdString()};
    };
    // Only the pane's direct controls: panes inside the dialog connect
    // their own.
    const auto own = [&](QWidget* widget) {
        // Walks up from the control to the nearest known pane. For a button in the resize pane,
        // connecting the dialog meets that pane first and skips the button. The test against
        // paneWidget must come first, since a pane being connected is itself in m_panes.
        for (QWidget* p = widget->parentWidget(); p != nullptr; p = p->parentWidget()) {
            if (p == &paneWidget)
                return true;
            if (std::find(std::begin(m_panes), std::end(m_panes), p) != std::end(m_panes))
                return false;
        }
        return false;
    };
    for (QAbstractButton* button : paneWidget.findChildren<QAbstractButton*>()) {
        if (!own(button))
            continue;
        const KVBatchControl address = control(button);
        // The button is also the context object, so the connection ends with it when a naming row
        // is deleted. clicked is not emitted by setChecked, and m_actions is read at click time,
        // so it may be set or changed after Make.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, button, address](bool on) {
            if (m_actions == nullptr)
                return;
            if (button->isCheckable())
                m_actions->Checked(address, on);
            else
                m_actions->Clicked(address);
        });
    }
    for (QComboBox* popup : paneWidget.findChildren<QComboBox*>()) {
        if (!own(popup))
            continue;
        const KVBatchControl address = control(popup);
        // activated reports a user's choice, even of the item already selected, and not a change
        // of index made in code.
        QObject::connect(popup, &QComboBox::activated, popup, [this, popup, address](int index) {
            if (m_actions != nullptr)
                m_actions->Selected(address, index, popup->itemText(index).toStdString());
        });
    }
    for (QLineEdit* field : paneWidget.findChildren<QLineEdit*>()) {
        if (!own(field))
            continue;
        const KVBatchControl address = control(field);
        field->setValidator(new KVBatchFieldValidator(field, m_actions, address));
        // The last argument tells typing from finished input: false for each edit, true once the
        // field is left or Return is pressed.
        QObject::connect(field, &QLineEdit::textEdited, field, [this, address](const QString& text) {
            if (m_actions != nullptr)
                m_actions->Edited(address, text.toStdString(), false);
        });
        QObject::connect(field, &QLineEdit::editingFinished, field, [this, field, address] {
            if (m_actions != nullptr)
                m_actions->Edited(address, field->text().toStdString(), true);
        });
    }
    for (QSlider* slider : paneWidget.findChildren<QSlider*>()) {
        if (!own(slider))
            continue;
        const KVBatchControl address = control(slider);
        // Unlike the signals above, valueChanged also fires for changes made in code, so SetValue
        // has to block it.
        QObject::connect(slider, &QSlider::valueChanged, slider, [this, address](int value) {
            if (m_actions != nullptr)
                m_actions->Slid(address, value);
        });
    }
}

// Throws away all rows and builds new ones, so the caller must fill in their contents again. A
// row's place in m_namingRows is the row number in its control addresses.
void Kalvane_BatchDialogQt::SetNamingRowCount(int count)
{
    QWidget* holder = KVOutlet<QWidget>(*m_window, "namingViewsPane");
    if (holder == nullptr)
        return;
    // The row whose button asked for this may still be in its click.
    for (QWidget* row : m_namingRows) {
        row->hide();
        holder->layout()->removeWidget(row);
        row->deleteLater();
    }
    // From here the old rows can no longer be addressed, though they live on until the event loop
    // deletes them.
    m_namingRows.clear();
    for (int i = 0; i < count; ++i) {
        QWidget* row = KVLoadInterfaceFile("Kalvane_BatchNamingViewMac", holder);
        // Stops with the rows made so far; later addresses beyond them find nothing.
        if (row == nullptr)
            return;
        row->setObjectName(QString("namingView.%1").arg(i));
        row->setMinimumHeight(row->sizeHint().height());
        // The pane keeps room for the most rows there can be.
        holder->setMinimumHeight(kBatchMaxNamingRows * (row->minimumHeight() + holder->layout()->spacing()));
        holder->layout()->addWidget(row);
        m_namingRows.push_back(row);
        Connect(*row, KVBatchPane::kNaming, i);
        if (m_description != nullptr)
            m_description->Collect(*row);
    }
    // Tab goes through the rows' text fields in order.
    for (size_t i = 1; i < m_namingRows.size(); ++i)
        QWidget::setTabOrder(m_namingRows[i - 1]->findChild<QLineEdit*>("nameEdit"),
                             m_namingRows[i]->findChild<QLineEdit*>("nameEdit"));
}

// Labels are only recoloured; other widgets, whole panes included, are really disabled, and Qt
// then disables their children as well.
void Kalvane_BatchDialogQt::SetEnabled(const KVBatchControl& control, bool enabled)
{
    QWidget* widget = Find(control);
    if (auto* label = qobject_cast<QLabel*>(widget))
        ShowLabelEnabled(*label, enabled);
    else if (widget != nullptr)
        widget->setEnabled(enabled);
}

void Kalvane_BatchDialogQt::SetVisible(const KVBatchControl& control, bool visible)
{
    if (QWidget* widget = Find(control))
        widget->setVisible(visible);
}

void Kalvane_BatchDialogQt::SetChecked(const KVBatchControl& control, bool on)
{
    if (auto* button = qobject_cast<QAbstractButton*>(Find(control))) {
        // Signals are blocked so that an update from the controller does not come back as an
        // action of the user.
        const QSignalBlocker quiet(button);
        button->setChecked(on);
    }
}

void Kalvane_BatchDialogQt::SetText(const KVBatchControl& control, const std::string& text)
{
    QWidget* widget = Find(control);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        const QSignalBlocker quiet(field);
        // Shown as it is, even what the user could not type.
        const QValidator* validator = field->validator();
        // The validator is a child of the field, so taking it off does not delete it and it can be
        // put back below.
        field->setValidator(nullptr);
        field->setText(Utf8(text));
        field->setValidator(validator);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Utf8(text));
    }
}

void Kalvane_BatchDialogQt::SetItems(const KVBatchControl& control, const std::vector<std::string>& items)
{
    if (auto* popup = qobject_cast<QComboBox*>(Find(control))) {
        const QSignalBlocker quiet(popup);
        // Clearing also drops the selection and any heading style, so SelectItem and
        // SetItemHeading belong after this call.
        popup->clear();
        for (const std::string& item : items)
            popup->addItem(Utf8(item));
    }
}

void Kalvane_BatchDialogQt::SelectItem(const KVBatchControl& control, int index)
{
    if (auto* popup = qobject_cast<QComboBox*>(Find(control))) {
        const QSignalBlocker quiet(popup);
        // An index past the end selects nothing: with 3 items, 2 is selected but 3 becomes -1.
        popup->setCurrentIndex(index < popup->count() ? index : -1);
    }
}

// Turns an item into a bold title that cannot be chosen. It still counts as an item, so the
// indices reported for those after it include it. A popup without a standard item model, or an
// index without an item, is left as it is.
void Kalvane_BatchDialogQt::SetItemHeading(const KVBatchControl& control, int index)
{
    auto* popup = qobject_cast<QComboBox*>(Find(control));
    auto* items = popup != nullptr ? qobject_cast<QStandardItemModel*>(popup->model()) : nullptr;
    QStandardItem* item = items != nullptr ? items->item(index) : nullptr;
    if (item == nullptr)
        return;
    item->setEnabled(false);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
}

void Kalvane_BatchDialogQt::SetValue(const KVBatchControl& control, int value)
{
    if (auto* slider = qobject_cast<QSlider*>(Find(control))) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
}

// Cancelling gives no value, which a caller can tell apart from a chosen path; the other two
// choosers do the same.
std::optional<std::string> Kalvane_BatchDialogQt::ChooseFolder(const std::string& start)
{
    QFileDialog panel(m_window.get(), "Choose Folder", Utf8(start));
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setLabelText(QFileDialog::Accept, "Choose");
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().front().toStdString();
}

std::optional<std::string> Kalvane_BatchDialogQt::ChooseWatermarkFile(const std::string& start)
{
    QFileDialog panel(m_window.get(), "Choose File", Utf8(start), "Watermarks (*.psd *.PSD *.png *.PNG)");
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setLabelText(QFileDialog::Accept, "Choose");
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().front().toStdString();
}

std::optional<std::string> Kalvane_BatchDialogQt::ChooseSettingsFile(bool forSaving, const std::string& folder)
{
    QFileDialog panel(m_window.get(), forSaving ? "Save Batch Settings" : "Load Batch Settings", Utf8(folder),
                      "Batch settings (*.kvbp)");
    panel.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet, while loading needs an existing one.
    panel.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added when the typed name has no extension: "summer" is returned as "summer.kvbp".
    panel.setDefaultSuffix("kvbp");
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().front().toStdString();
}

void Kalvane_BatchDialogQt::ShowHelpPage(const std::string& title, const std::string& url)
{
    KVShowToolboxWelcomePage(title, false, url);
}

// Blocks until the dialog closes, through EndModal or by the user. The size is settled first, so
// that the fit to the screen works on the final one.
void Kalvane_BatchDialogQt::RunModal()
{
    m_window->adjustSize();
    KVConstrainToScreen(*m_window);
    m_window->exec();
}

// Closes the dialog, which makes exec in RunModal return; RunModal ignores the result code.
void Kalvane_BatchDialogQt::EndModal() { m_window->accept(); }
