/*
 * Builds the guided window from its interface file and turns what the user does in it into
 * messages. Make stores the pictures folder and calls Build, which checks the outlets, connects
 * buttons, tools, menus and the cursor timer, and makes Make return null if the interface file
 * does not fit. Post carries the messages to the handler given to setEventHandler, and its answer
 * decides whether Apply or the go-pro button closes the window. doModal runs the window and
 * returns m_drc, the result that End passes on.
 */
#include "Kalvane_WizardDialogQt.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>

#include <functional>

#include "KVInterfaceFile.h"
#include "KVPreferences.h"
#include "KVPreferencesDialogController.h"
#include "KVQtControl.h"
#include "KVQtControlImages.h"
#include "KVQtModeWindowParts.h"
#include "KVQtStepInfoPanel.h"
#include "KVToolboxGlue.h"
#include "KVWindowFrame.h"
#include "KVWizardMessages.h"
#include "KVWizardWindowLook.h"
#include "ZVWButtons.h"
#include "ZVWUiLoader.h"
#include "ZarvelErrors.h"
#include "ZarvelMessageHandler.h"
#include "ZarvelQtPreviewView.h"

namespace {

// The framework's loader, which also makes the guided window's GL preview.
class KVWizardUiLoader final : public ZVWUiLoader {
public:
    // The preview class is made here so that Build's cast to ZarvelQtPreviewView succeeds. The
    // object name has to be set by hand, since Outlet finds widgets by that name.
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        if (className != "ZarvelQtPreviewView")
            return ZVWUiLoader::createWidget(className, parent, name);
        auto* preview = new ZarvelQtPreviewView(parent);
        preview->setObjectName(name);
        return preview;
    }
};

// Build refuses a window that lacks one of these names. Later code relies on that and uses several
// outlets without a null test, so an outlet used that way must be listed here.
const char* const kWizardOutlets[] = {
    "_window",        "_previewWell",      "_toolbarView",   "_stepToolbarView",     "mStepInfoLabel",
    "mToolBox",       "mDropperToolBox",   "_goProButton",   "ApplyButton",          "CancelButton",
    "PreviewView",    "PanModeButton",     "ZoomModeButton", "SelectModeButton",     "mLogoButton",
    "StepSlider",     "mLessLabel",        "mMoreLabel",     "DropperModeButton",    "NextStepButton",
    "PrevStepButton", "CurrentStepButton", "MoreInfoButton", "CurrentStepImageView", "_currentStepTitleImageView"};

// The buttons that only post their message.
struct KVWizardButtonAction {
    const char* outlet;
    int message;
};
const KVWizardButtonAction kWizardButtonActions[] = {{"PrevStepButton", kMsgPreviousStep},
                                                     {"CurrentStepButton", kMsgCurrentStep},
                                                     {"NextStepButton", kMsgNextStep},
                                                     {"MoreInfoButton", kMsgMoreInfo}};

// The four exclusive tool cells and what each posts once the others are off.
const KVWizardButtonAction kWizardTools[] = {{"ZoomModeButton", kMsgZoomTool},
                                             {"PanModeButton", kMsgPanTool},
                                             {"SelectModeButton", kMsgSelectTool},
                                             {"DropperModeButton", kMsgDropperTool}};

// Window-side events that become messages: becoming the active (main)
// window, and a double click on the hand or the zoom cell.
class KVWizardWindowEvents final : public QObject {
public:
    KVWizardWindowEvents(QObject* parent, std::function<void(int)> post) : QObject(parent), m_post(std::move(post)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The widget test comes before the cast, which is valid for widgets only; isWindow then
        // limits the message to top-level windows.
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            m_post(kMsgWindowBecameMain);
        else if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == "PanModeButton")
            m_post(kMsgPanToolDoubleClick);
        else if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == "ZoomModeButton")
            m_post(kMsgZoomToolDoubleClick);
        // The events are only observed; returning false leaves their normal handling to the
        // widget.
        return false;
    }

private:
    std::function<void(int)> m_post;
};

} // namespace

std::span<const char* const> Kalvane_WizardDialogQt::Outlets()
{
    return kWizardOutlets;
}

std::unique_ptr<Kalvane_WizardDialogQt> Kalvane_WizardDialogQt::Make(const std::string& picturesFolder)
{
    std::unique_ptr<Kalvane_WizardDialogQt> window(new Kalvane_WizardDialogQt);
    // Must be set before Build, because the logo and the step inspector read their pictures from
    // this folder.
    window->m_picturesFolder = picturesFolder;
    // A failed Build destroys a half-made window here, so the destructor has to cope with members
    // that were not set yet.
    if (!window->Build())
        return nullptr;
    return window;
}

Kalvane_WizardDialogQt::~Kalvane_WizardDialogQt()
{
    // The timer stops first, so no tick arrives during the teardown. The handler is then detached
    // from the helper and the preview, and the controls are dropped while the widgets they were
    // made for still exist, since m_window goes only after this body.
    m_cursorTimer.stop();
    // The inspector stores its frame and whether it was open as it goes.
    m_inspector.reset();
    setEventHandler(nullptr);
    m_controls.clear();
}

bool Kalvane_WizardDialogQt::Build()
{
    KVWizardUiLoader loader;
    std::unique_ptr<QWidget> loaded(loader.LoadFile(KVWorkModesResource("KVWizardDialog.ui")));
    // The cast gives null both for a failed load and for a top-level widget of another type.
    // Ownership moves to m_window only after this test, so a rejected widget is deleted with
    // loaded.
    if (qobject_cast<QDialog*>(loaded.get()) == nullptr) {
        ZarvelErrors::LogEntry("Could not load KVWizardDialog nib\n");
        return false;
    }
    m_window.reset(static_cast<QDialog*>(loaded.release()));
    for (const char* outlet : kWizardOutlets)
        if (Outlet(outlet) == nullptr) {
            ZarvelErrors::LogEntry("KVWizardDialog nib has no outlet %s\n", outlet);
            return false;
        }
    m_previewView = dynamic_cast<ZarvelQtPreviewView*>(Outlet("PreviewView"));
    if (m_previewView == nullptr) {
        ZarvelErrors::LogEntry("KVWizardDialog nib: PreviewView is no preview view\n");
        return false;
    }
    m_baseTitle = m_window->windowTitle().toStdString();
    m_previewView->setFocus();
    KVPaintWizardBars(*m_window);
    ShowLogo();
    BindActions();
    BindTools();
    BuildMenus();
    // Created before RestoreFrame, which asks the inspector how much room to leave beside the
    // window on a first run.
    m_inspector = KVQtStepInfoPanel::Create(m_window.get(), m_picturesFolder);
    RestoreFrame();
    KVRealiseImageViews(*m_window);
    QObject::connect(&m_cursorTimer, &QTimer::timeout, [this] { OnCursorTick(); });
    // 250 ms gives about four ticks a second; OnCursorTick decides whether a tick becomes a
    // message.
    m_cursorTimer.start(250);
    return true;
}

void Kalvane_WizardDialogQt::ShowLogo()
{
    // Without its picture the logo keeps its title.
    KVQtControlImages pictures(m_picturesFolder);
    auto* logo = qobject_cast<ZVWImageButton*>(Outlet("mLogoButton"));
    // Both the button and the picture must be there; the button then takes exactly the size of the
    // image.
    if (const QImage* image = pictures.Image("logo"); logo != nullptr && image != nullptr) {
        logo->setPixmap(QPixmap::fromImage(*image));
        logo->setFixedSize(image->size());
    }
}

void Kalvane_WizardDialogQt::BindActions()
{
    // Return never presses a button by itself: Apply is the menu's.
    for (QPushButton* button : m_window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    for (const KVWizardButtonAction& action : kWizardButtonActions) {
        const int message = action.message;
        QObject::connect(qobject_cast<QAbstractButton*>(Outlet(action.outlet)), &QAbstractButton::clicked,
                         [this, message] { Post(message); });
    }
    // Apply closes with result 1 and the go-pro button with 3, each only if the handler agrees.
    // Cancel closes with 2 without asking it.
    QObject::connect(qobject_cast<QAbstractButton*>(Outlet("ApplyButton")), &QAbstractButton::clicked,
                     [this] { OnClosingAction(kMsgOK, 1); });
    QObject::connect(qobject_cast<QAbstractButton*>(Outlet("_goProButton")), &QAbstractButton::clicked,
                     [this] { OnClosingAction(kMsgGoPro, 3); });
    QObject::connect(qobject_cast<QAbstractButton*>(Outlet("CancelButton")), &QAbstractButton::clicked,
                     [this] { End(2); });
    if (auto* logo = qobject_cast<ZVWImageButton*>(Outlet("mLogoButton")))
        QObject::connect(logo, &ZVWImageButton::clicked, [this] { Post(kMsgLogoButton); });
    // valueChanged is also emitted when code sets a new value, so the handler gets this message
    // for its own changes to the slider as well, not just for the user's.
    QObject::connect(qobject_cast<QAbstractSlider*>(Outlet("StepSlider")), &QAbstractSlider::valueChanged,
                     [this](int value) { Post(kMsgStepSliderChanged, value); });
    auto* events = new KVWizardWindowEvents(m_window.get(), [this](int message) { Post(message); });
    m_window->installEventFilter(events);
    Outlet("PanModeButton")->installEventFilter(events);
    Outlet("ZoomModeButton")->installEventFilter(events);
}

void Kalvane_WizardDialogQt::BindTools()
{
    for (const KVWizardButtonAction& tool : kWizardTools) {
        auto* button = qobject_cast<QAbstractButton*>(Outlet(tool.outlet));
        // The cells are made checkable one by one and not grouped; OnTool is what keeps them
        // exclusive.
        button->setCheckable(true);
        const char* outlet = tool.outlet;
        const int message = tool.message;
        QObject::connect(button, &QAbstractButton::clicked, [this, outlet, message] { OnTool(outlet, message); });
    }
}

void Kalvane_WizardDialogQt::OnTool(const char* outlet, int message)
{
    // This compares pointers, not text. It works because BindTools passes the pointer from the
    // same table; an equal string from elsewhere might match no cell. Setting the state on all
    // cells also checks a cell again that the click had just switched off, and setChecked does not
    // emit clicked, so the method is not entered again.
    for (const KVWizardButtonAction& tool : kWizardTools)
        qobject_cast<QAbstractButton*>(Outlet(tool.outlet))->setChecked(tool.outlet == outlet);
    Post(message);
}

void Kalvane_WizardDialogQt::OnClosingAction(int message, int result)
{
    // Only the answer 1 closes the window. Without a handler Post returns 0, and the window stays
    // open.
    if (Post(message) == 1)
        End(result);
}

QWidget* Kalvane_WizardDialogQt::Outlet(const std::string& name) const
{
    if (!m_window)
        return nullptr;
    const QString wanted = QString::fromStdString(name);
    // findChild looks at descendants only, so the window's own name is compared separately;
    // otherwise the outlet "_window" could not be found.
    return m_window->objectName() == wanted ? m_window.get() : m_window->findChild<QWidget*>(wanted);
}

ZarvelControl* Kalvane_WizardDialogQt::control(const std::string& outlet)
{
    return KVOutletControl(m_controls, Outlet(outlet), outlet);
}

void Kalvane_WizardDialogQt::setEventHandler(ZarvelMessageHandler* handler)
{
    // The pointer is not owned here. The menu helper and the preview get the same handler, so
    // passing null detaches all three together.
    m_handler = handler;
    if (m_menuHelper)
        m_menuHelper->SetEventHandler(handler);
    if (m_previewView != nullptr)
        m_previewView->SetEventHandler(handler);
}

long Kalvane_WizardDialogQt::Post(int message, long parameter)
{
    return m_handler != nullptr ? m_handler->HandleMessage(message, parameter, 0.0) : 0;
}

void Kalvane_WizardDialogQt::End(int result)
{
    KVEndModal(*m_window, m_drc, result);
}

void Kalvane_WizardDialogQt::OnCursorTick()
{
    // Ticks are dropped while another window is in front, so the cursor is not tracked for a
    // window that is not in use.
    if (KVCountsAsMainWindow(*m_window))
        Post(kMsgCursorTimer);
}

bool Kalvane_WizardDialogQt::runAfter(double seconds, std::function<void()> work)
{
    // The delay is rounded to whole milliseconds: 0.0016 s becomes 1.6, plus 0.5 is 2.1, cut to 2
    // ms. True means that the work was scheduled, not that it has run.
    if (!m_window)
        return false;
    // Bound to the window: a timer of a window that went never fires.
    QTimer::singleShot(static_cast<int>(seconds * 1000.0 + 0.5), Qt::PreciseTimer, m_window.get(), std::move(work));
    return true;
}

int Kalvane_WizardDialogQt::doModal()
{
    // Cleared so that the result of an earlier run is not taken for this one's.
    m_drc = 0;
    // The menu bar is in place: the title follows the document.
    Post(kMsgRefreshTitle);
    KVBringToFront(*m_window);
    resetPreviewTrackingRect();
    KVExecModal(*m_window, m_cursorTimer, m_drc);
    // Stored after the modal run whatever its result, so a cancelled run keeps its frame too;
    // RestoreFrame reads the same preference.
    KVStoreWindowFrame(*m_window, KVPreferences::kWizardWindowFrame);
    return m_drc;
}

void Kalvane_WizardDialogQt::doAutoPilot()
{
    KVBringToFront(*m_window);
    // No modal loop runs in this mode, and stopping the timer ends the cursor messages.
    m_cursorTimer.stop();
}

void Kalvane_WizardDialogQt::hideWindow()
{
    m_window->hide();
}

void Kalvane_WizardDialogQt::setOpacity(double opacity)
{
    m_window->setWindowOpacity(opacity);
}

void Kalvane_WizardDialogQt::setWindowTitle(const std::string& title)
{
    m_window->setWindowTitle(QString::fromStdString(title));
}

ZarvelGLViewPlatform* Kalvane_WizardDialogQt::previewView()
{
    return m_previewView;
}

VPoint Kalvane_WizardDialogQt::currentPreviewMouse() const
{
    // The position is read from the system at the time of the call, mapped to the preview's
    // coordinates and then to device points. It is not clamped, so it can lie outside the preview.
    return m_previewView->DevicePoint(m_previewView->mapFromGlobal(QCursor::pos()));
}

void Kalvane_WizardDialogQt::resetPreviewTrackingRect()
{
    m_previewView->UpdateTrackingRect();
}

void Kalvane_WizardDialogQt::setCursor(int cursor)
{
    m_cursor = cursor;
    KVSetModeCursor(*m_previewView, cursor);
}

int Kalvane_WizardDialogQt::doAbout()
{
    return DoAbout();
}

int Kalvane_WizardDialogQt::doCheckUpdate(bool userInitiated)
{
    return DoCheckUpdate(userInitiated);
}

void Kalvane_WizardDialogQt::runPreferences()
{
    KVPreferencesDialogController preferences;
    // Init reports success with 0; on any other value the dialog is not run.
    if (preferences.Init() == 0)
        preferences.Run();
}

void Kalvane_WizardDialogQt::SetupStepInfo(int step, bool midStep, bool skipEpiblend, bool choseAutoColor)
{
    KVShowWizardStep(*m_window, step, midStep, skipEpiblend, choseAutoColor);
}

void Kalvane_WizardDialogQt::setupStepMoreInfo(int step, bool midStep)
{
    if (m_inspector)
        m_inspector->SetupStepMoreInfo(step, midStep);
}

void Kalvane_WizardDialogQt::initStepInspector()
{
    if (m_inspector)
        m_inspector->Init();
}

void Kalvane_WizardDialogQt::toggleStepInspector()
{
    if (m_inspector)
        m_inspector->Toggle();
}

void Kalvane_WizardDialogQt::RestoreFrame()
{
    const KVPreferences preferences;
    std::string saved;
    // A missing preference or text that restoreGeometry rejects leads to the first-run size below.
    if (preferences.getString(KVPreferences::kWizardWindowFrame, saved) == 0 &&
        m_window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)))) {
        // The screens may have changed since the frame was stored, so a restored frame is fitted
        // to the present ones.
        KVConstrainToScreen(*m_window);
        return;
    }
    // First run: as large as the main screen allows, less the room the
    // step inspector needs beside it, so that it covers no variation.
    KVCoverScreenCentred(*m_window, m_inspector ? m_inspector->RoomBeside() : 0);
}
