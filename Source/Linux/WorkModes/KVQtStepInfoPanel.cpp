#include "KVQtStepInfoPanel.h"

#include <QByteArray>
#include <QScreen>
#include <QTextBrowser>

#include <algorithm>

#include "KVDialogOutlets.h"
#include "KVIdentifiers.h"
#include "KVInterfaceFile.h"
#include "KVPreferences.h"
#include "KVQtControlImages.h"
#include "KVSkinnedUiLoader.h"
#include "KVWizardStepInfo.h"
#include "Kalvane_LmHUDWindow.h"
#include "ZarvelErrors.h"
#include "ZarvelStringUtils.h"

namespace {

// Points between the first-run panel and the guided window's right edge
// when it lies over the window, and between the two when it lies beside.
constexpr int kStepInfoPanelInset = 24;
constexpr int kStepInfoPanelGap = 8;

} // namespace

std::unique_ptr<KVQtStepInfoPanel> KVQtStepInfoPanel::Create(QWidget* parent, const std::string& picturesFolder)
{
    KVSkinnedUiLoader loader(picturesFolder);
    std::unique_ptr<QWidget> loaded(loader.LoadFile(KVWorkModesResource("KVWizardInfoDialog.ui"), parent));
    auto* panel = dynamic_cast<Kalvane_LmHUDWindow*>(loaded.get());
    if (panel == nullptr || KVOutlet<QTextBrowser>(*panel, "DescriptionView") == nullptr ||
        KVOutlet<QWidget>(*panel, "DescriptionLabel") == nullptr) {
        ZarvelErrors::LogEntry("Could not load KVWizardInfoDialog nib\n");
        return nullptr;
    }
    KVQtControlImages pictures(picturesFolder);
    const QImage* close = pictures.Image("HUDCloseButton");
    panel->AwakeFromUi(close != nullptr ? *close : QImage());
    // The dark floating panel shows without ever taking the keyboard from
    // the guided window.
    panel->setWindowFlags(panel->windowFlags() | Qt::WindowDoesNotAcceptFocus);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setFocusPolicy(Qt::NoFocus);
    return std::unique_ptr<KVQtStepInfoPanel>(new KVQtStepInfoPanel(std::move(loaded)));
}

KVQtStepInfoPanel::KVQtStepInfoPanel(std::unique_ptr<QWidget> panel) : m_panel(std::move(panel)) {}

KVQtStepInfoPanel::~KVQtStepInfoPanel()
{
    // A panel that was never placed has no frame or choice of the user's.
    if (!m_initialized) {
        m_panel->hide();
        return;
    }
    KVPreferences preferences;
    (void)preferences.putString(KVPreferences::kDescriptionInspectorFrame,
                                m_panel->saveGeometry().toBase64().toStdString());
    (void)preferences.putBool(KVPreferences::kDescriptionInspectorVisible, m_panel->isVisible());
    (void)preferences.synchronize();
    m_panel->hide();
}

void KVQtStepInfoPanel::Init()
{
    if (m_initialized)
        return;
    m_initialized = true;
    const KVPreferences preferences;
    std::string frame;
    const bool restored = preferences.getString(KVPreferences::kDescriptionInspectorFrame, frame) == 0 &&
                          m_panel->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(frame)));
    if (!restored)
        PlaceFirstTime();
    KVConstrainToScreen(*m_panel);
    bool visible = KVPreferences::kDescriptionInspectorVisibleDefault;
    if (preferences.getBool(KVPreferences::kDescriptionInspectorVisible, visible) != 0 || visible)
        Show();
}

void KVQtStepInfoPanel::PlaceFirstTime()
{
    const QWidget* parent = m_panel->parentWidget();
    if (parent == nullptr)
        return;
    const QRect window = parent->window()->frameGeometry();
    const QSize panel = m_panel->frameGeometry().size();
    QScreen* screen = parent->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : window;
    const int top = std::clamp(window.top() + kStepInfoPanelInset * 4, area.top(),
                               std::max(area.top(), area.bottom() + 1 - panel.height()));
    // Beside the guided window, right or left, where it hides no variation.
    if (area.right() - window.right() >= panel.width() + kStepInfoPanelGap) {
        m_panel->move(window.right() + 1 + kStepInfoPanelGap, top);
        return;
    }
    if (window.left() - area.left() >= panel.width() + kStepInfoPanelGap) {
        m_panel->move(window.left() - kStepInfoPanelGap - panel.width(), top);
        return;
    }
    // No room beside it: at the window's top right, over the corner of the
    // preview, where it hides the least of the right variation.
    m_panel->move(window.right() - panel.width() - kStepInfoPanelInset, window.top() + kStepInfoPanelInset * 4);
}

int KVQtStepInfoPanel::RoomBeside() const
{
    // A second gap leaves room for the borders a window manager adds to
    // the window.
    return m_panel->frameGeometry().width() + 2 * kStepInfoPanelGap;
}

void KVQtStepInfoPanel::Show()
{
    m_panel->show();
    m_panel->raise();
}

void KVQtStepInfoPanel::Hide()
{
    m_panel->hide();
}

bool KVQtStepInfoPanel::IsVisible() const
{
    return m_panel->isVisible();
}

void KVQtStepInfoPanel::Toggle()
{
    if (IsVisible())
        Hide();
    else
        Show();
}

void KVQtStepInfoPanel::SetupStepMoreInfo(int step, bool midStep)
{
    const char* key = KVWizardMoreInfoKey(step, midStep);
    if (key == nullptr)
        return;
    const std::string text =
        ZarvelStringUtils::GetLocalizedStringUTF8(KVIdentifiers::kFilterBundle, "KVLocalizable", key);
    if (!text.empty())
        m_panel->findChild<QTextBrowser*>("DescriptionView")->setPlainText(QString::fromStdString(text));
}
