/*
 * Runs a modal Qt window with a preview, a navigator and a stack of collapsible control panes, and
 * turns what the user does there into messages for one event handler. Make creates the window and
 * Build loads its interface files, fills the panes, binds the controls and restores the saved
 * frame. Controls report through Post, and an answer of 1 lets apply, wizard and batch close the
 * window through End. doModal restores the pane states, runs the loop, then saves the layout and
 * returns the result.
 */
#include "Kalvane_ProDialogQt.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFrame>
#include <QPalette>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

#include "KVDropperDialogController.h"
#include "KVInterfaceFile.h"
#include "KVPreferences.h"
#include "KVPreferencesDialogController.h"
#include "KVProMessages.h"
#include "KVProWindowActions.h"
#include "KVQtControl.h"
#include "KVQtControlImages.h"
#include "KVQtModeWindowParts.h"
#include "KVQtFramedWidget.h"
#include "KVQtOwnerHandledView.h"
#include "KVQtPresetDialog.h"
#include "KVQtPresetList.h"
#include "KVToolboxGlue.h"
#include "Kalvane_ListView.h"
#include "Kalvane_Slider.h"
#include "ZVWButtons.h"
#include "ZVWCollapsibleView.h"
#include "ZVWPainters.h"
#include "ZVWScroller.h"
#include "ZVWTextField.h"
#include "ZVWUiLoader.h"
#include "ZarvelErrors.h"
#include "ZarvelMessageHandler.h"
#include "ZarvelQtNavView.h"
#include "ZarvelQtPreviewView.h"
#include "ZarvelViewMessages.h"

namespace {

// The framework's loader, which also makes this window's own views by the
// class names its interface files give.
class KVProUiLoader final : public ZVWUiLoader {
public:
    explicit KVProUiLoader(std::string picturesFolder) : m_picturesFolder(std::move(picturesFolder)) {}

    // Called by the loader for each widget an interface file describes. A class name not listed
    // here goes to the base loader, so a new view class of this window needs its own branch.
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* made = nullptr;
        if (className == "KVQtOwnerHandledView")
            made = new KVQtOwnerHandledView(parent, m_picturesFolder);
        else if (className == "ZarvelQtPreviewView")
            made = new ZarvelQtPreviewView(parent);
        else if (className == "ZarvelQtNavView")
            made = new ZarvelQtNavView(parent);
        else if (className == "Kalvane_ListView")
            made = new Kalvane_ListView(parent);
        else if (className == "Kalvane_Slider")
            made = new Kalvane_Slider(parent);
        else
            return ZVWUiLoader::createWidget(className, parent, name);
        // Find and Outlet look widgets up by object name, so a view made here without it could not
        // be reached.
        made->setObjectName(name);
        return made;
    }

private:
    std::string m_picturesFolder;
};

// The caller owns the returned widget; Build and BuildPanes hold it in a unique_ptr until its type
// has been checked.
QWidget* LoadFile(const char* name, const std::string& picturesFolder = {})
{
    KVProUiLoader loader(picturesFolder);
    return loader.LoadFile(KVWorkModesResource(QString(name) + ".ui"));
}

// Window-side events: the window becoming the active (main) one and the
// preview-control view changing size become messages (after the latter the
// preview is sized and laid out again); a watched pane changing height
// restacks the panes.
class KVProWindowEvents final : public QObject {
public:
    // The parent passed in is the window itself: it owns this filter and is also the object whose
    // activation is watched for.
    KVProWindowEvents(QObject* parent, QWidget* previewControl, std::function<long(int)> post,
                      std::function<void()> restack)
        : QObject(parent), m_previewControl(previewControl), m_post(std::move(post)), m_restack(std::move(restack))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched == parent())
            m_post(kMsgWindowBecameMain);
        else if (event->type() == QEvent::Resize && watched == m_previewControl)
            m_post(kZarvelMsgPreviewReshape);
        else if (event->type() == QEvent::Resize && watched != parent())
            m_restack();
        // The events are only observed; returning false lets them go on to their widget.
        return false;
    }

private:
    QWidget* m_previewControl;
    std::function<long(int)> m_post;
    std::function<void()> m_restack;
};

// A value field keeps Return for itself: the key enters the typed value
// instead of reaching the menu's Apply, which has Return as its shortcut.
class KVFieldKeepsReturn final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends ShortcutOverride before it matches shortcuts. Accepting it makes the key arrive
        // as an ordinary key press in the field.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out. With another
        // modifier, such as Ctrl, the key stays available as a shortcut.
        if (!isReturn || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        event->accept();
        return true;
    }
};

// The whole number a value field holds (a decimal is cut toward zero);
// none for a text that is no number, such as an empty field or a lone
// minus.
std::optional<long> FieldNumber(const QString& text)
{
    bool isNumber = false;
    const double value = QLocale().toDouble(text.trimmed(), &isNumber);
    // Infinity and not-a-number must go before the cast below, which has no defined result for
    // them.
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    // Far beyond any adjustment's range, which the handler refuses.
    constexpr double kBeyondAnyRange = 1e9;
    // The limit also fits a 32-bit long, so the cast cannot overflow: 5000000000 becomes
    // 1000000000, and -3.9 becomes -3.
    return static_cast<long>(std::trunc(std::clamp(value, -kBeyondAnyRange, kBeyondAnyRange)));
}

// Gives null when no child has both this name and this class, so callers check the result.
template <typename View>
View* Find(QWidget& root, const char* name)
{
    return root.findChild<View*>(name);
}

// Greys of the window's frames and fills, as levels of 255.
QColor GreyOfLevel(int level) { return QColor(level, level, level); }

void AddPainter(QWidget& root, const char* view, ZVWPainterRef painter)
{
    if (auto* found = Find<ZVWView>(root, view))
        found->AddPainter(std::move(painter));
}

// A saved frame: "x y width height".
std::string FrameString(const QRect& frame)
{
    std::ostringstream text;
    text << frame.x() << ' ' << frame.y() << ' ' << frame.width() << ' ' << frame.height();
    return text.str();
}

// The frame is written only when four numbers were read and the size is positive, so on false the
// caller's value is untouched. "100 80 0 600" is refused for its width, while a negative x or y is
// accepted.
bool ParseFrame(const std::string& text, QRect& frame)
{
    std::istringstream in(text);
    int x = 0, y = 0, width = 0, height = 0;
    if (!(in >> x >> y >> width >> height) || width <= 0 || height <= 0)
        return false;
    frame = QRect(x, y, width, height);
    return true;
}

} // namespace

const char* const Kalvane_ProDialogQt::kViewModePictures[kViewModeCount] = {
    "previewSingle", "previewSideBySideHoriz", "previewSplitHoriz", "previewSideBySideVert", "previewSplitVert"};

// The place in this list is the pane's number. SetupControlPanes adds the mode to kTone, so the
// entries from there on must follow the order of the modes. The names also form the preference
// keys, so renaming one loses its saved state.
const char* const Kalvane_ProDialogQt::kPaneFiles[kPaneCount] = {
    "KVInstructionsPane", "KVTonePaneDravik", "KVColorPane", "KVEpiblendPane", "KVDetailPane", "KVPresetsPane"};

std::unique_ptr<Kalvane_ProDialogQt> Kalvane_ProDialogQt::Make(const std::string& picturesFolder)
{
    std::unique_ptr<Kalvane_ProDialogQt> window(new Kalvane_ProDialogQt);
    // Set before Build, which hands the folder to the loader and to ShowPictures.
    window->m_picturesFolder = picturesFolder;
    if (!window->Build())
        return nullptr;
    return window;
}

Kalvane_ProDialogQt::~Kalvane_ProDialogQt()
{
    // The timer stops first so that no tick posts during the teardown. The readout, the handler
    // links and the preset list are then let go while the window's widgets still exist.
    m_cursorTimer.stop();
    m_readout.reset();
    setEventHandler(nullptr);
    m_presetList.reset();
    m_controls.clear();
}

bool Kalvane_ProDialogQt::Build()
{
    std::unique_ptr<QWidget> loaded(LoadFile("KVProDialog", m_picturesFolder));
    // A file that did not load gives null and also fails this cast. On failure the unique_ptr
    // still owns whatever was loaded and deletes it.
    if (qobject_cast<QDialog*>(loaded.get()) == nullptr) {
        ZarvelErrors::LogEntry("Could not load KVProDialog nib\n");
        return false;
    }
    m_window.reset(static_cast<QDialog*>(loaded.release()));
    QWidget& root = *m_window;
    m_previewView = Find<ZarvelQtPreviewView>(root, "PreviewView");
    m_navView = Find<ZarvelQtNavView>(root, "NavView");
    m_previewControl = Find<KVQtOwnerHandledView>(root, "PreviewControl");
    m_navigator = Find<ZVWCollapsibleView>(root, "_collapsibleNavigatorPane");
    if (m_navigator != nullptr)
        m_navigator->SetAnimationDelegate(this);
    FitNavigatorToState();
    // Later methods such as setCursor and currentPreviewMouse use m_previewView without a check,
    // so the window must not come into being without it.
    if (m_previewView == nullptr || m_navView == nullptr || m_previewControl == nullptr) {
        ZarvelErrors::LogEntry("Could not load KVProDialog nib\n");
        return false;
    }
    m_previewFrame = std::make_unique<KVQtFramedWidget>(m_previewView);
    // The filter belongs to the window. Its restack callback reads m_selectedMode when it runs,
    // not when it is made, so it lays out whichever mode is current then.
    m_events = new KVProWindowEvents(
        m_window.get(), m_previewControl, [this](int message) { return Post(message); },
        [this] { SetupControlPanes(m_selectedMode); });
    m_window->installEventFilter(m_events);
    m_previewControl->installEventFilter(m_events);
    m_baseTitle = root.windowTitle().toStdString();
    m_previewView->setFocus();

    AddPainter(root, "_toolbarView", std::make_shared<ZVWToolbarPainter>(GreyOfLevel(47), GreyOfLevel(142)));
    const ZVWPainterRef spacer = ZVWMakePainter<ZVWSpacerPainter>(GreyOfLevel(142));
    AddPainter(root, "_spacerView", spacer);
    AddPainter(root, "_miniSpacerView", spacer);
    AddPainter(root, "_panesWell", ZVWMakePainter<ZVWFrameRectPainter>(GreyOfLevel(142)));
    AddPainter(root, "_navigatorWell", ZVWMakePainter<ZVWFillRectPainter>(GreyOfLevel(78)));
    AddPainter(root, "_navigatorWell", ZVWMakePainter<ZVWFrameRectPainter>(GreyOfLevel(142)));
    AddPainter(root, "_modePreviewWell", ZVWMakePainter<ZVWFillRectPainter>(GreyOfLevel(78)));
    AddPainter(root, "_navigatorBottomPanel", ZVWMakePainter<ZVWFrameRectPainter>(GreyOfLevel(142)));
    AddPainter(root, "_previewWell", ZVWMakePainter<ZVWFrameRectPainter>(GreyOfLevel(142)));

    // The panes come before the actions: BindActions finds controls by name below the window, and
    // those in the panes are there only once BuildPanes has put them in.
    BuildPanes();
    BindActions();
    BuildMenus();
    ShowPictures();
    // Counting down shows and places each mode's pane once and ends with mode 0 selected.
    for (int mode : {3, 2, 1, 0})
        SetupControlPanes(mode);
    KVRealiseImageViews(*m_window);
    // After the first layout: the window is then no smaller than its
    // content allows, and the frame is kept on a screen at that size.
    RestoreFrame();
    QObject::connect(&m_cursorTimer, &QTimer::timeout, [this] { OnCursorTick(); });
    m_cursorTimer.start(250);
    return true;
}

void Kalvane_ProDialogQt::ShowPictures()
{
    KVQtControlImages pictures(m_picturesFolder);
    // The view-mode button shows the face of the view mode, in the order of
    // the view modes.
    std::vector<QImage> faces;
    // A missing picture still takes its place as an empty image; skipping it would shift the later
    // faces to the wrong view modes.
    for (const char* face : kViewModePictures)
        faces.push_back(pictures.Image(face) != nullptr ? *pictures.Image(face) : QImage());
    if (auto* viewMode = static_cast<KVQtControl*>(control("PreviewViewModeButton")))
        viewMode->ShowPictures(std::move(faces));
    // Without its picture the logo keeps its title.
    auto* logo = Find<ZVWImageButton>(*m_window, "_logoButton");
    if (const QImage* image = pictures.Image("logo"); logo != nullptr && image != nullptr) {
        logo->setPixmap(QPixmap::fromImage(*image));
        logo->setFixedSize(image->size());
    }
}

void Kalvane_ProDialogQt::BuildPanes()
{
    auto* scroll = Find<ZVWScrollView>(*m_window, "_panesScrollView");
    if (scroll == nullptr)
        return;
    m_panes = new ZVWCollapsiblePanesView;
    m_panes->setObjectName("_collapsiblePanesView");
    // The scroll area takes ownership of the panes view. It is told not to resize it, because
    // SetupControlPanes sets the height itself.
    scroll->setWidget(m_panes);
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    QPalette dark = scroll->viewport()->palette();
    dark.setColor(QPalette::Window, GreyOfLevel(47));
    scroll->viewport()->setPalette(dark);
    scroll->viewport()->setAutoFillBackground(true);
    m_panes->setPalette(dark);
    m_panes->setAutoFillBackground(true);
    for (int pane = 0; pane < kPaneCount; ++pane) {
        std::unique_ptr<QWidget> top(LoadFile(kPaneFiles[pane]));
        auto* view = qobject_cast<ZVWCollapsibleView*>(top.get());
        if (view == nullptr)
            continue;  // a pane that does not load is left out
        // Ownership is given up only after the cast succeeded; a top widget of another class is
        // deleted by the unique_ptr.
        top.release();
        // The pane is appended together with the preference key for its expanded state, built from
        // its file name.
        m_paneViews[pane] = m_panes->AppendCollapsibleView(view, QString::fromStdString(
                                                                      KVPreferences::PaneExpandedKey(kPaneFiles[pane])));
    }
    // The panes' own width, with the 1-point margin on each side.
    int width = 0;
    for (ZVWCollapsibleView* pane : m_paneViews)
        if (pane != nullptr)
            width = std::max(width, pane->width());
    // With a widest pane of 280 the panes view becomes 282 wide.
    m_panes->resize(width + 2, m_panes->height());
    if (auto* list = Find<Kalvane_ListView>(*m_panes, "_presetsList")) {
        list->setStyleSheet("background-color: rgb(78,78,78); color: rgb(220,220,220);");
        m_presetList = std::make_unique<KVQtPresetList>(list);
        // Qt also reports the first press of a double click as a click, so the handler gets the
        // single-click message before the double-click one.
        QObject::connect(list, &QAbstractItemView::clicked, [this] { Post(kProMsgPresetsSingleClick); });
        QObject::connect(list, &QAbstractItemView::doubleClicked, [this, list] {
            Post(kMsgPresetsDoubleClick);
            // Focus is set after the handler has returned, so it ends on the list even if the
            // handler moved it.
            list->setFocus();
        });
        // VPoint takes the vertical coordinate first: a mouse at x 40, y 12 becomes {12, 40}. The
        // handler receives the address of a local variable, so it must read the point during the
        // call and not keep the pointer.
        list->setPresetMouseMovedHandler([this](const QPointF& point) {
            VPoint at{static_cast<int32_t>(point.y()), static_cast<int32_t>(point.x())};
            Post(kMsgPresetsMouseMoved, reinterpret_cast<long>(&at));
        });
    } else {
        // Made even without a list widget, because presetList() dereferences m_presetList.
        m_presetList = std::make_unique<KVQtPresetList>(nullptr);
    }
    if (auto* margin = Find<ZVWView>(*m_panes, "_presetsBottomMarginView")) {
        // The list sizes itself to its rows; the pane's foot with its
        // buttons follows it, and the panes restack.
        if (ZVWCollapsibleView* presets = m_paneViews[kPresets]) {
            presets->SetBottomView(margin);
            presets->installEventFilter(m_events);
        }
        margin->AddPainter(ZVWMakePainter<ZVWFrameRectPainter>(GreyOfLevel(142)));
        margin->AddPainter(std::make_shared<ZVWLinePainter>(GreyOfLevel(142), QPointF(26, 1), QPointF(26, 24)));
        margin->AddPainter(std::make_shared<ZVWLinePainter>(GreyOfLevel(142), QPointF(52, 1), QPointF(52, 24)));
    }
}

// Wires the controls from tables. For each row of KVProWindowActions the widget's class decides
// which signal is used and what goes along as parameter: a slider's value, a field's number, a
// pop-up's index, or a button's state or fixed number. An outlet that is not found is null, fails
// each cast and is skipped.
void Kalvane_ProDialogQt::BindActions()
{
    for (const KVProWindowAction& action : KVProWindowActions()) {
        QWidget* widget = Outlet(action.outlet);
        const int message = action.message;
        const long fixed = action.parameter;
        if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
            // valueChanged also fires when code moves the slider, so setting a value from the
            // handler's side can post this message again.
            QObject::connect(slider, &QAbstractSlider::valueChanged, [this, message](int value) { Post(message, value); });
            // A drag posts a stream of values; the mouse-up message marks its end.
            if (auto* paneSlider = dynamic_cast<Kalvane_Slider*>(slider))
                paneSlider->SetMouseUpHandler([this] { Post(kMsgSliderMouseUp); });
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            BindValueField(*field, message);
        } else if (auto* popUp = qobject_cast<QComboBox*>(widget)) {
            // Unlike currentIndexChanged, activated fires only for a choice by the user.
            QObject::connect(popUp, &QComboBox::activated, [this, message](int index) { Post(message, index); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // With postsValue the button sends its state after the click, 1 or 0; without it, the
            // parameter fixed in the table.
            const bool postsState = action.postsValue;
            QObject::connect(button, &QAbstractButton::clicked, [this, message, fixed, postsState, button] {
                Post(message, postsState ? (button->isChecked() ? 1 : 0) : fixed);
            });
        } else if (auto* image = qobject_cast<ZVWImageButton*>(widget)) {
            QObject::connect(image, &ZVWImageButton::clicked, [this, message] { Post(message); });
        }
    }
    // Return in a value field enters the value; it never presses OK.
    for (QPushButton* button : m_window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    const auto tools = KVProToolButtons();
    for (size_t tool = 0; tool < tools.size(); ++tool)
        if (auto* button = qobject_cast<QAbstractButton*>(Outlet(tools[tool].outlet))) {
            // A click toggles a checkable button by itself. OnTool then sets the state of each
            // tool, so clicking the current tool again leaves it checked.
            button->setCheckable(true);
            QObject::connect(button, &QAbstractButton::clicked, [this, tool] { OnTool(static_cast<int>(tool)); });
        }
    const auto modes = KVProModeButtons();
    for (size_t mode = 0; mode < modes.size(); ++mode)
        if (auto* button = qobject_cast<QAbstractButton*>(Outlet(modes[mode])))
            QObject::connect(button, &QAbstractButton::clicked, [this, mode] {
                // The panes switch before the handler hears of it. The message number is the first
                // mode's plus the index, so mode 2 posts kMsgToneMode + 2 and the mode messages
                // must stay consecutive.
                SetupControlPanes(static_cast<int>(mode));
                Post(kMsgToneMode + static_cast<int>(mode));
            });
    if (auto* apply = qobject_cast<QAbstractButton*>(Outlet("ApplyButton")))
        QObject::connect(apply, &QAbstractButton::clicked, [this] { OnApply(); });
    // Cancel ends at once without asking the handler. The results of doModal are 1 for apply, 2
    // for cancel, 3 for the wizard and 4 for batch.
    if (auto* cancel = qobject_cast<QAbstractButton*>(Outlet("CancelButton")))
        QObject::connect(cancel, &QAbstractButton::clicked, [this] { End(2); });
    if (auto* wizard = qobject_cast<QAbstractButton*>(Outlet("WizardButton")))
        QObject::connect(wizard, &QAbstractButton::clicked, [this] { OnWizard(); });
}

void Kalvane_ProDialogQt::BindValueField(QLineEdit& field, int message)
{
    // One filter serves the fields together, as it keeps no state; the window owns it.
    if (m_fieldKeepsReturn == nullptr)
        m_fieldKeepsReturn = new KVFieldKeepsReturn(m_window.get());
    field.installEventFilter(m_fieldKeepsReturn);
    // The value last shown (set by the window, not typed), back in place
    // when an edit ends on no number: nothing is posted, so nothing changes
    // and no undo step is recorded.
    auto before = std::make_shared<QString>(field.text());
    // The field's text as it stands (the signal's may be outdated: a
    // refused edit is put back while the edit's own signal is on its way).
    QObject::connect(&field, &QLineEdit::textChanged, [before, &field] {
        // Typing sets the modified flag and setText clears it, so only a text set by code is
        // remembered here.
        if (!field.isModified())
            *before = field.text();
    });
    if (auto* valueField = qobject_cast<ZVWTextField*>(&field)) {
        // Keys that cannot belong to a number are refused and go to the
        // window as shortcuts.
        auto& formatter = *m_formatters.emplace_back(std::make_unique<ZVWNumbersOnlyFormatter>());
        formatter.SetKeyResponder(m_window.get());
        // The field gets a plain pointer; m_formatters keeps the formatter alive for it.
        valueField->SetFormatter(&formatter);
    }
    // Fires on Return and when the field loses focus, so leaving a field enters its value too.
    QObject::connect(&field, &QLineEdit::editingFinished, [this, message, &field, before] {
        const std::optional<long> value = FieldNumber(field.text());
        // A field that showed 25 and was emptied shows 25 again.
        if (!value) {
            field.setText(*before);
            return;
        }
        Post(message, *value);
    });
}

void Kalvane_ProDialogQt::OnApply()
{
    // Any answer but 1 keeps the window open. Without a handler Post gives 0, so the button then
    // does nothing.
    if (Post(kMsgOK) == 1)
        End(1);
}

void Kalvane_ProDialogQt::OnWizard()
{
    if (Post(kMsgWizardMode) == 1) {
        // Sent only once the handler has agreed to the switch, and before End closes the window.
        Post(kMsgDropperWindowClosed);
        End(3);
    }
}

void Kalvane_ProDialogQt::OnBatch()
{
    if (Post(kMsgBatch) == 1)
        End(4);
}

void Kalvane_ProDialogQt::OnTool(int index)
{
    const auto tools = KVProToolButtons();
    // Makes the tools behave as a radio group: exactly the button at index ends up checked,
    // whatever the click did to it.
    for (size_t tool = 0; tool < tools.size(); ++tool)
        if (auto* button = qobject_cast<QAbstractButton*>(Outlet(tools[tool].outlet)))
            button->setChecked(static_cast<int>(tool) == index);
    // The index is not checked here; it must be a valid place in KVProToolButtons, as the ones
    // from BindActions are.
    Post(tools[static_cast<size_t>(index)].message);
}

// Selects a mode and stacks the instructions, that mode's pane and the presets. Called again with
// the current mode it hides nothing and only restacks, which is how it is used after a pane has
// changed height or state.
void Kalvane_ProDialogQt::SetupControlPanes(int mode)
{
    if (mode != m_selectedMode) {
        for (int pane = kTone; pane <= kDetail; ++pane)
            if (m_paneViews[pane] != nullptr)
                m_paneViews[pane]->hide();
        m_selectedMode = mode;
    }
    const auto modes = KVProModeButtons();
    for (const char* name : modes)
        if (auto* button = qobject_cast<QAbstractButton*>(Outlet(name)))
            button->setChecked(false);
    // A mode outside 0 to 3 leaves the control panes hidden and no mode button checked.
    if (mode < 0 || mode > 3)
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(Outlet(modes[static_cast<size_t>(mode)])))
        button->setChecked(true);
    ZVWCollapsibleView* shown = m_paneViews[kTone + mode];
    ZVWCollapsibleView* instructions = m_paneViews[kInstructions];
    ZVWCollapsibleView* presets = m_paneViews[kPresets];
    // The stacking below needs all three panes, so if one did not load the positions stay as they
    // are.
    if (shown == nullptr || instructions == nullptr || presets == nullptr || m_panes == nullptr)
        return;
    shown->show();
    const QRect top = instructions->geometry();
    // Each pane starts one point below the one above. With the instructions at y 1 and 100 high,
    // and a control pane 200 high, that pane goes to 102 and the presets to 303.
    shown->move(top.x(), top.y() + top.height() + 1);
    presets->move(top.x(), shown->y() + shown->height() + 1);
    int height = top.height() + shown->height() + presets->height() + 1;
    // The direct parent of the panes view is the scroll area's viewport; the scroll area is one
    // step further up.
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(m_panes->parentWidget() ? m_panes->parentWidget()->parentWidget() : nullptr)) {
        // At least as tall as the viewport, so the panes' dark background reaches the bottom when
        // the stack is short.
        height = std::max(height, scroll->viewport()->height());
        scroll->viewport()->update();
    }
    m_panes->resize(m_panes->width(), height);
}

QWidget* Kalvane_ProDialogQt::Outlet(const std::string& name) const
{
    // The search goes down through the panes as well, so an outlet name must be unique across the
    // interface files; with duplicates only one of them is found.
    return m_window ? m_window->findChild<QWidget*>(QString::fromStdString(name)) : nullptr;
}

ZarvelControl* Kalvane_ProDialogQt::control(const std::string& outlet)
{
    return KVOutletControl(m_controls, Outlet(outlet), outlet);
}

void Kalvane_ProDialogQt::setEventHandler(ZarvelMessageHandler* handler)
{
    // The handler is not owned. It must outlive this window or be taken away with null, as the
    // destructor does.
    m_handler = handler;
    if (m_menuHelper)
        m_menuHelper->SetEventHandler(handler);
    if (m_previewView != nullptr)
        m_previewView->SetEventHandler(handler);
    if (m_navView != nullptr)
        m_navView->SetEventHandler(handler);
}

long Kalvane_ProDialogQt::Post(int message, long parameter)
{
    // The 0 given without a handler counts as a refusal for callers that wait for a 1, so nothing
    // closes the window by mistake.
    return m_handler != nullptr ? m_handler->HandleMessage(message, parameter, 0.0) : 0;
}

void Kalvane_ProDialogQt::End(int result)
{
    // m_drc links this to doModal, which returns it once the modal loop is over.
    KVEndModal(*m_window, m_drc, result);
}

void Kalvane_ProDialogQt::OnCursorTick()
{
    if (KVCountsAsMainWindow(*m_window))
        Post(kMsgCursorTimer);
}

int Kalvane_ProDialogQt::doModal()
{
    // Cleared so that the result of an earlier run cannot be returned for this one.
    m_drc = 0;
    RestorePaneStates();
    KVBringToFront(*m_window);
    // Laid out now: the panes view fills the scroll view's height.
    SetupControlPanes(m_selectedMode);
    // Comes after the layout, which may have moved or resized the preview.
    resetPreviewTrackingRect();
    KVExecModal(*m_window, m_cursorTimer, m_drc);
    // Runs for every result, so Cancel keeps the new frame and pane states too.
    StoreFrameAndPaneStates();
    return m_drc;
}

void Kalvane_ProDialogQt::doAutoPilot()
{
    KVBringToFront(*m_window);
    // No modal loop runs here, and without the timer no cursor messages are posted.
    m_cursorTimer.stop();
}

void Kalvane_ProDialogQt::hideWindow() { m_window->hide(); }

void Kalvane_ProDialogQt::setOpacity(double opacity) { m_window->setWindowOpacity(opacity); }

void Kalvane_ProDialogQt::setWindowTitle(const std::string& title)
{
    m_window->setWindowTitle(QString::fromStdString(title));
}

ZarvelGLViewPlatform* Kalvane_ProDialogQt::previewView() { return m_previewView; }
ZarvelGLViewPlatform* Kalvane_ProDialogQt::navView() { return m_navView; }
Kalvane_OwnerHandledView* Kalvane_ProDialogQt::previewControlView() { return m_previewControl; }
KVFramedView* Kalvane_ProDialogQt::previewFrame() { return m_previewFrame.get(); }
KVPresetListView& Kalvane_ProDialogQt::presetList() { return *m_presetList; }

VPoint Kalvane_ProDialogQt::currentPreviewMouse() const
{
    return m_previewView->DevicePoint(m_previewView->mapFromGlobal(QCursor::pos()));
}

void Kalvane_ProDialogQt::resetPreviewTrackingRect() { m_previewView->UpdateTrackingRect(); }

void Kalvane_ProDialogQt::setCursor(int cursor)
{
    m_cursor = cursor;
    KVSetModeCursor(*m_previewView, cursor);
}

// Shows a menu at the mouse and returns the chosen place in titles, or -1 when the menu is
// dismissed, titles is empty or the enabled list has another length. A null enabled list leaves
// the items enabled.
int Kalvane_ProDialogQt::popMenuWithItems(const std::vector<std::string>& titles, const std::vector<int>* enabled)
{
    if (titles.empty() || (enabled != nullptr && enabled->size() != titles.size()))
        return -1;
    QMenu menu(m_window.get());
    for (size_t item = 0; item < titles.size(); ++item) {
        // An empty title becomes a separator but keeps its number: in "Copy", "", "Paste" the last
        // one answers 2.
        if (titles[item].empty()) {
            menu.addSeparator()->setData(static_cast<int>(item));
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(titles[item]));
        action->setData(static_cast<int>(item));
        action->setEnabled(enabled == nullptr || (*enabled)[item] != 0);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == nullptr)
        return -1;
    const int index = chosen->data().toInt();
    // The handler is told before this method returns, so a caller that also acts on the returned
    // index would handle the choice twice.
    Post(kMsgPopupMenuItem, index);
    return index;
}

int Kalvane_ProDialogQt::doAbout() { return DoAbout(); }

int Kalvane_ProDialogQt::doCheckUpdate(bool userInitiated) { return DoCheckUpdate(userInitiated); }

void Kalvane_ProDialogQt::runPreferences()
{
    KVPreferencesDialogController preferences;
    if (preferences.Init() == 0)
        preferences.Run();
}

void Kalvane_ProDialogQt::RestoreFrame()
{
    const KVPreferences preferences;
    std::string saved;
    QRect frame;
    // Preferences answer 0 on success. A saved text that does not parse is treated like a first
    // run.
    if (preferences.getString(KVPreferences::kProWindowFrame, saved) == 0 && ParseFrame(saved, frame)) {
        m_window->setGeometry(frame);
        // The saved frame may lie on a screen that is gone or has become smaller.
        KVConstrainToScreen(*m_window);
        return;
    }
    // First run: the main screen's usable area, centred.
    KVCoverScreenCentred(*m_window);
}

void Kalvane_ProDialogQt::RestorePaneStates()
{
    const KVPreferences preferences;
    bool expanded = false;
    // Acts only on a state that was saved and differs from the present one; otherwise the
    // navigator stays as it is.
    if (m_navigator != nullptr && preferences.getBool(KVPreferences::kNavigatorExpandedState, expanded) == 0 &&
        expanded != m_navigator->IsExpanded()) {
        m_navigator->SetExpanded(expanded, false);
        FitNavigatorToState();
    }
    if (m_panes == nullptr)
        return;
    for (int index = 0; index < m_panes->NumberOfPanes(); ++index) {
        ZVWCollapsibleView* pane = m_panes->CollapsibleViewAtIndex(index);
        // The variable is shared by the whole loop, so it may be compared only after getBool has
        // answered 0 for this pane; otherwise it would hold the state of an earlier one.
        if (pane != nullptr && preferences.getBool(pane->Name().toStdString(), expanded) == 0 &&
            expanded != pane->IsExpanded())
            pane->SetExpanded(expanded, false);
    }
    // Expanding or collapsing changes the heights, so the panes are stacked anew.
    SetupControlPanes(m_selectedMode);
}

void Kalvane_ProDialogQt::StoreFrameAndPaneStates()
{
    // Pane states are saved by name, not by position, so a pane that failed to load does not shift
    // the others. Failed writes are ignored; closing the window does not depend on them.
    KVPreferences preferences;
    (void)preferences.putString(KVPreferences::kProWindowFrame, FrameString(m_window->geometry()));
    if (m_navigator != nullptr)
        (void)preferences.putBool(KVPreferences::kNavigatorExpandedState, m_navigator->IsExpanded());
    if (m_panes != nullptr)
        for (int index = 0; index < m_panes->NumberOfPanes(); ++index)
            if (ZVWCollapsibleView* pane = m_panes->CollapsibleViewAtIndex(index))
                (void)preferences.putBool(pane->Name().toStdString(), pane->IsExpanded());
    (void)preferences.synchronize();
}

void Kalvane_ProDialogQt::initColorReadout(ColorQuery colorAt)
{
    m_readoutColors = std::move(colorAt);
    MakeColorReadout();
}

void Kalvane_ProDialogQt::MakeColorReadout()
{
    // Keeps a single controller, whether initColorReadout or showColorReadout asks first.
    if (m_readout)
        return;
    m_readout = std::make_unique<KVDropperDialogController>(m_window.get(), m_picturesFolder);
    // The preview's own colours, never the drawn screen: off the image the
    // query answers false and the swatch stays black.
    m_readout->SetColorSource([this](VPoint local, uint8_t rgb[3]) {
        // The stored query is looked up at each call, so one passed in later works with the
        // controller already made. With none set the answer is false.
        return m_readoutColors ? m_readoutColors(local, rgb) : false;
    });
    (void)m_readout->Init();
}

void Kalvane_ProDialogQt::showColorReadout(bool show)
{
    if (!show) {
        // Hidden, not destroyed, so the next showing uses the same controller.
        if (m_readout)
            m_readout->Hide();
        return;
    }
    MakeColorReadout();
    // Handed over at each showing, because the controller may have been made before a handler was
    // set.
    m_readout->SetEventHandler(m_handler);
    // Placed as it first shows, on the window as laid out then: over the
    // photo itself when there is no room beside the window, where it
    // covers none of the window's controls (the preview control's strips
    // lie around the photo).
    if (!m_readout->IsVisible())
        m_readout->PlaceBeside(*m_window, m_previewView);
    m_readout->Show();
}

void Kalvane_ProDialogQt::updateColorReadout(VPoint point)
{
    // Points that arrive before the readout was first made are dropped.
    if (m_readout)
        m_readout->UpdateViewFromDropperAt(point);
}

void Kalvane_ProDialogQt::runPresetDialog(KVPresetDialogMode mode, KVProDialogModel& model, KVPresetCategory* category,
                                          const std::string* name)
{
    KVRunPresetDialog(m_window.get(), mode, model, category, name);
}
