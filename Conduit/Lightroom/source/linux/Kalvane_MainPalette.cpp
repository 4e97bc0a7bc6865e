/*
 * Shows the palette as a Qt dialog loaded from an interface resource, and passes each user action
 * to an event handler as a numbered message. The constructor loads and wires the widgets; the
 * owner then sets the handler and calls doModal, which blocks until EndModal or a rejection. In
 * the other direction, the handler's side changes the widgets through the Set and Select methods.
 * Those rely on a complete load, which m_loaded records. The dialog keeps no choices of its own
 * beyond what the widgets show.
 */
#include "Kalvane_MainPalette.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "KvaneEditorLocator.h"
#include "KvanePaletteController.h"
#include "KvanePaletteModel.h"
#include "KvaneSingleInstance.h"
#include "ZKvaneDataSourceProtocolHandler.h"
#include "ZKvanePresetList.h"
#include "ZVWPainters.h"
#include "ZVWUiLoader.h"
#include "ZVWViews.h"
#include "ZarvelErrors.h"
#include "ZarvelMessageHandler.h"

namespace {

constexpr int kPaletteFrontPollMs = 200;
constexpr int kPaletteLabelFontPixels = 11;

// The index is the edit mode, here and in m_editModeRadios, so the order must follow
// KvanePaletteModel::EditMode.
const char* const kEditModeRadioNames[] = {"EditOriginalRadioButton", "EditCopyWithAdjRadioButton",
                                           "EditAsSmartObjectRadioButton"};
const char* const kOptionNames[] = {"FileFormatLabel",  "ColorSpaceLabel",    "BitDepthLabel",
                                    "EditWithAppLabel", "FileFormatComboBox", "ColorSpaceComboBox",
                                    "BitDepthComboBox", "EditWithComboBox",   "StackWithOrigCheckBox"};

QColor PaletteGrey(int level)
{
    return QColor(level, level, level);
}

} // namespace

Kalvane_MainPalette::Kalvane_MainPalette(KvanePaletteModel& model, QWidget* parent, ZarvelTextLookup texts)
    : QDialog(parent), m_model(model), m_texts(std::move(texts))
{
    LoadInterface();
    // After a failed load some outlets are null, and the steps below use them unchecked. The
    // dialog then stays unwired and doModal refuses to run it.
    if (!m_loaded)
        return;
    FillPopUps();
    PaintPanes();
    Connect();
    // The request is polled rather than signalled. The timer keeps firing during the modal run
    // because exec() runs an event loop.
    connect(&m_frontRequests, &QTimer::timeout, this, [this] {
        if (KvaneSingleInstance::TakeFrontRequest()) {
            raise();
            activateWindow();
        }
    });
    m_frontRequests.start(kPaletteFrontPollMs);
}

// The handler is its owner's and may be gone already: nothing reaches it
// from here.
Kalvane_MainPalette::~Kalvane_MainPalette() = default;

void Kalvane_MainPalette::LoadInterface()
{
    ZVWUiLoader loader;
    // The dialog is passed as parent, so findChild on it reaches the loaded widgets.
    QWidget* content = loader.LoadFile(":/KvanePalette/MainPalette.ui", this);
    if (content == nullptr) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        ZarvelErrors::LogEntry("Could not load MainPalette.nib\n");
        return;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setWindowTitle(content->windowTitle());
    ApplyPaletteColours();
    m_searchField = findChild<QLineEdit*>("SearchField");
    m_presetList = findChild<QTreeView*>("PresetList");
    m_descriptionTextBox = findChild<QLabel*>("DescriptionTextBox");
    m_applyPresetButton = findChild<QAbstractButton*>("ApplyPresetButton");
    m_stackWithOrigCheckBox = findChild<QAbstractButton*>("StackWithOrigCheckBox");
    for (int mode = 0; mode < 3; ++mode)
        m_editModeRadios[mode].Init(findChild<QRadioButton*>(kEditModeRadioNames[mode]), nullptr);
    // The widgets later code uses without a null check must all be present. Others, such as the
    // Open button and the panes, are looked up when needed and skipped if absent.
    m_loaded = m_searchField && m_presetList && m_descriptionTextBox && m_applyPresetButton &&
               m_stackWithOrigCheckBox && m_editModeRadios[0].GetControl() && m_editModeRadios[1].GetControl() &&
               m_editModeRadios[2].GetControl() && PopUpOf(PopUp::kFileFormat) && PopUpOf(PopUp::kColorSpace) &&
               PopUpOf(PopUp::kBitDepth) && PopUpOf(PopUp::kEditWith);
    if (!m_loaded) {
        ZARVEL_LOG_EVENT(kZarvelMissingFile);
        ZarvelErrors::LogEntry("Could not load MainPalette.nib: an outlet is missing\n");
        return;
    }
    // Without a data source m_presetItems stays null, and the list methods then do nothing or
    // answer null.
    if (m_model.PresetDataSource() != nullptr) {
        m_presetItems = std::make_unique<ZKvaneDataSourceProtocolHandler>(*m_model.PresetDataSource());
        ZKvaneShowPresetsIn(*m_presetList, *m_presetItems);
    }
    // Kept before anything replaces it, so that SetDescription can bring it back.
    m_interfaceDescription = m_descriptionTextBox->text();
    QFont labelFont = m_descriptionTextBox->font();
    labelFont.setPixelSize(kPaletteLabelFontPixels);
    m_descriptionTextBox->setFont(labelFont);
}

void Kalvane_MainPalette::ApplyPaletteColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, PaletteGrey(47));
    colours.setColor(QPalette::WindowText, PaletteGrey(255));
    colours.setColor(QPalette::Base, PaletteGrey(78));
    colours.setColor(QPalette::AlternateBase, PaletteGrey(78));
    colours.setColor(QPalette::Text, PaletteGrey(255));
    colours.setColor(QPalette::Button, PaletteGrey(64));
    colours.setColor(QPalette::ButtonText, PaletteGrey(255));
    colours.setColor(QPalette::Highlight, PaletteGrey(142));
    colours.setColor(QPalette::HighlightedText, PaletteGrey(0));
    // This must follow the calls above: setColor without a group sets the role in every group, so
    // it would overwrite the disabled grey.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, PaletteGrey(120));
    setPalette(colours);
    setAutoFillBackground(true);
}

void Kalvane_MainPalette::FillPopUps()
{
    // The tag is stored as item data, since position and tag can differ: in the edit-with pop-up
    // CS5 comes first but carries tag 4.
    const auto fill = [](QComboBox* popUp, std::initializer_list<std::pair<const char*, int>> items) {
        popUp->clear();
        for (const auto& [title, tag] : items)
            popUp->addItem(title, tag);
    };
    fill(PopUpOf(PopUp::kFileFormat), {{"PSD", 0}, {"TIFF", 1}, {"PSD (Smart Object)", 2}});
    fill(PopUpOf(PopUp::kColorSpace), {{"Adobe RGB", 0}, {"ProPhoto RGB", 1}, {"sRGB", 2}});
    fill(PopUpOf(PopUp::kBitDepth), {{"8 Bits/Channel", 0}, {"16 Bits/Channel", 1}});
    QComboBox* editWith = PopUpOf(PopUp::kEditWith);
    editWith->clear();
    // Every flavor runs the one editor program; the title says which
    // version the cataloguer is told it is.
    const std::pair<int, const char*> flavors[] = {{4, "CS5"}, {2, "CS4"}, {1, "CS3"}, {0, "CS2"}};
    // Flavors that cannot be run are left out, so this pop-up may hold fewer items than the list,
    // or none.
    for (const auto& [flavor, version] : flavors) {
        if (!m_model.PhotoshopFlavorExists(flavor))
            continue;
        // The key for CS5 is "(STR_PHOTOSHOP_CS5)". Without a lookup function, or without a text
        // for the key, the bare "CS5" is shown.
        const std::optional<std::string> title =
            m_texts ? m_texts(std::string("(STR_PHOTOSHOP_") + version + ")") : std::nullopt;
        editWith->addItem(title ? QString::fromStdString(*title) : QString(version), flavor);
    }
}

void Kalvane_MainPalette::PaintPanes()
{
    const QColor white = PaletteGrey(255);
    // Painters are decoration only: a pane that is absent or is no ZVWView is passed over without
    // a log entry.
    const auto paint = [this](const char* name, std::initializer_list<ZVWPainterRef> painters) {
        if (auto* view = findChild<ZVWView*>(name))
            for (const ZVWPainterRef& painter : painters)
                view->AddPainter(painter);
    };
    paint("DescriptionPane",
          {std::make_shared<ZVWFillRectPainter>(PaletteGrey(78)), std::make_shared<ZVWLeftLinePainter>(white)});
    paint("DescriptionHeader",
          {std::make_shared<ZVWFrameRectPainter>(white), std::make_shared<ZVWBottomLinePainter>(white)});
    paint("OptionsPane", {std::make_shared<ZVWFillRectPainter>(PaletteGrey(78)),
                          std::make_shared<ZVWLeftLinePainter>(white), std::make_shared<ZVWTopLinePainter>(white)});
    paint("SearchView",
          {std::make_shared<ZVWFillRectPainter>(PaletteGrey(47)), std::make_shared<ZVWFrameRectPainter>(white)});
    paint("OptionsHeader", {std::make_shared<ZVWFrameRectPainter>(white)});
    paint("PresetsHeader", {std::make_shared<ZVWFrameRectPainter>(white)});
    paint("BottomView",
          {std::make_shared<ZVWFillRectPainter>(PaletteGrey(32)), std::make_shared<ZVWTopLinePainter>(white)});
}

void Kalvane_MainPalette::Connect()
{
    using Message = KvanePaletteController::Message;
    const auto onPopUp = [this](PopUp popUp, Message message) {
        QComboBox* box = PopUpOf(popUp);
        // activated comes only from a user's choice, not from setCurrentIndex, so SelectPopUpTag
        // does not echo a message back. The message carries the tag, not the row.
        connect(box, &QComboBox::activated, this,
                [this, box, message](int) { Send(message, box->currentData().toInt()); });
    };
    onPopUp(PopUp::kColorSpace, KvanePaletteController::kColorSpaceChanged);
    onPopUp(PopUp::kFileFormat, KvanePaletteController::kFileFormatChanged);
    onPopUp(PopUp::kBitDepth, KvanePaletteController::kBitDepthChanged);
    onPopUp(PopUp::kEditWith, KvanePaletteController::kEditWithAppChanged);
    const auto onClick = [this](const char* name, Message message) {
        // A missing button is skipped here, so its action simply cannot be triggered by a click.
        if (auto* button = findChild<QAbstractButton*>(name))
            connect(button, &QAbstractButton::clicked, this, [this, message] { Send(message); });
    };
    onClick("ApplyPresetButton", KvanePaletteController::kApplyPreset);
    onClick("OpenButton", KvanePaletteController::kOpen);
    onClick("CancelButton", KvanePaletteController::kCancel);
    onClick("HelpButton", KvanePaletteController::kHelp);
    onClick(kEditModeRadioNames[0], KvanePaletteController::kEditOriginal);
    onClick(kEditModeRadioNames[1], KvanePaletteController::kEditCopyWithAdj);
    onClick(kEditModeRadioNames[2], KvanePaletteController::kEditAsSmartObject);
    // clicked is used rather than toggled, because setChecked in SetStackWithOriginal would set
    // off toggled and send the value back.
    connect(m_stackWithOrigCheckBox, &QAbstractButton::clicked, this,
            [this](bool on) { Send(KvanePaletteController::kStackWithOriginal, on ? 1 : 0); });
    // Unlike the signals above, textChanged also fires when code changes the field's text.
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { Send(KvanePaletteController::kSearchTextChanged); });
    connect(m_presetList, &QTreeView::doubleClicked, this, [this] { Send(KvanePaletteController::kApplyPreset); });
    // A click on the row that is already current reaches the handler only through this signal. A
    // click on another row also changes the current index, so the selection message can come twice
    // for one click and its handling must bear repeats.
    connect(m_presetList, &QTreeView::clicked, this, [this] { Send(KvanePaletteController::kPresetSelectionChanged); });
    // Covers moves by keyboard and by SelectListRow. Setting a model gives a Qt view a new
    // selection model, so this connection has to come after LoadInterface has attached the items.
    if (m_presetItems)
        connect(m_presetList->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { Send(KvanePaletteController::kPresetSelectionChanged); });
}

// The dialog does not own the handler. Its owner must pass null here before destroying it while
// the dialog can still send; a null handler makes Send do nothing.
void Kalvane_MainPalette::setEventHandler(ZarvelMessageHandler* handler)
{
    m_eventHandler = handler;
    if (handler != nullptr)
        handler->m_bReady = true;
}

int Kalvane_MainPalette::doModal()
{
    if (!m_loaded)
        return kZarvelMissingFile;
    // Sent before show(), so that what the handler sets in reply is in place when the window first
    // appears. The handler must therefore be set before doModal.
    Send(KvanePaletteController::kMainDialogVisible);
    show();
    raise();
    activateWindow();
    const int code = exec();
    // EndModal(0) makes exec() return 1, which becomes 0 again here. Escape or closing the window
    // gives Rejected, which is 0, and is reported as kZarvelCancelled.
    return code == QDialog::Rejected ? kZarvelCancelled : code - QDialog::Accepted;
}

// The call is direct, not queued: the handler runs to its end before the widget's signal returns,
// and it may call back into this dialog meanwhile.
void Kalvane_MainPalette::Send(int message, long parameter)
{
    if (m_eventHandler != nullptr)
        m_eventHandler->HandleMessage(message, parameter, 0.0);
}

// Looks the widget up by name on each call. LoadInterface has checked all four, so after a
// successful load callers use the result without a null test.
QComboBox* Kalvane_MainPalette::PopUpOf(PopUp popUp) const
{
    switch (popUp) {
    case PopUp::kFileFormat:
        return findChild<QComboBox*>("FileFormatComboBox");
    case PopUp::kColorSpace:
        return findChild<QComboBox*>("ColorSpaceComboBox");
    case PopUp::kBitDepth:
        return findChild<QComboBox*>("BitDepthComboBox");
    case PopUp::kEditWith:
        return findChild<QComboBox*>("EditWithComboBox");
    }
    return nullptr;
}

void Kalvane_MainPalette::SetApplyPresetEnabled(bool enabled)
{
    m_applyPresetButton->setEnabled(enabled);
}

void Kalvane_MainPalette::SetEditModeSelection(int mode)
{
    // A mode outside 0 to 2 leaves the radios as they are.
    if (mode >= 0 && mode < 3)
        m_editModeRadios[mode].Selected(true);
}

void Kalvane_MainPalette::SelectPopUpTag(PopUp popUp, int tag)
{
    QComboBox* box = PopUpOf(popUp);
    // findData gives -1 for a tag that is not listed, such as a flavor FillPopUps left out, and
    // the pop-up then shows no choice.
    box->setCurrentIndex(box->findData(tag));
}

void Kalvane_MainPalette::SetStackWithOriginal(bool on)
{
    m_stackWithOrigCheckBox->setChecked(on);
}

void Kalvane_MainPalette::SetOptionsEnabled(bool enabled)
{
    // The names cover labels as well as controls, so both grey out together, in the disabled
    // colour set in ApplyPaletteColours.
    for (const char* name : kOptionNames)
        if (auto* widget = findChild<QWidget*>(name))
            widget->setEnabled(enabled);
}

void Kalvane_MainPalette::SetDescription(const std::optional<std::string>& text)
{
    // An empty string is a text of its own and blanks the box; only a missing value restores the
    // interface's text.
    m_descriptionTextBox->setText(text ? QString::fromStdString(*text) : m_interfaceDescription);
}

ZKvanePresetEntry* Kalvane_MainPalette::SelectedEntry()
{
    return m_presetItems ? m_presetItems->EntryOf(m_presetList->currentIndex()) : nullptr;
}

void Kalvane_MainPalette::SelectListRow(int row)
{
    if (!m_presetItems)
        return;
    const QModelIndex index = m_presetItems->index(row, 0);
    // When this changes the current row, the selection message is sent before the call returns, so
    // a handler calling it must expect to be entered again.
    m_presetList->setCurrentIndex(index);
}

void Kalvane_MainPalette::ReloadList(bool expandFirstRow)
{
    if (!m_presetItems)
        return;
    m_presetItems->ReloadData();
    // The index is taken after the reload, so that it refers to the first row of the new list.
    if (expandFirstRow)
        m_presetList->expand(m_presetItems->index(0, 0));
}

std::string Kalvane_MainPalette::SearchText()
{
    // Qt converts to UTF-8 here, whatever the locale.
    return m_searchField->text().toStdString();
}

void Kalvane_MainPalette::EndModal(int code)
{
    // The offset keeps code 0 apart from QDialog::Rejected; doModal takes it off again. Code -1
    // would come out as Rejected and read as a cancel.
    done(QDialog::Accepted + code);
}
