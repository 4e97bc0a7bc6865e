#include "KVQtStepInfoPanel.h"

#include <QByteArray>
#include <QTextBrowser>

#include "KVDialogOutlets.h"
#include "KVIdentifiers.h"
#include "KVInterfaceFile.h"
#include "KVPreferences.h"
#include "KVWizardStepInfo.h"
#include "ZarvelStringUtils.h"

namespace {

// Points between the first-run panel and the guided window's right edge.
constexpr int kStepInfoPanelInset = 24;

} // namespace

std::unique_ptr<KVQtStepInfoPanel> KVQtStepInfoPanel::Create(QWidget* parent)
{
    std::unique_ptr<QWidget> panel(KVLoadInterfaceFile("KVWizardInfoDialog", parent));
    if (!panel || KVOutlet<QTextBrowser>(*panel, "DescriptionView") == nullptr ||
        KVOutlet<QWidget>(*panel, "DescriptionLabel") == nullptr)
        return nullptr;
    // A floating panel that shows without taking the focus.
    panel->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    return std::unique_ptr<KVQtStepInfoPanel>(new KVQtStepInfoPanel(std::move(panel)));
}

KVQtStepInfoPanel::KVQtStepInfoPanel(std::unique_ptr<QWidget> panel) : m_panel(std::move(panel)) {}

KVQtStepInfoPanel::~KVQtStepInfoPanel()
{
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
    // The first time: at the top right of the guided window, over the
    // preview's corner, where it hides the least of the two variations.
    if (!restored)
        if (const QWidget* parent = m_panel->parentWidget()) {
            const QRect window = parent->frameGeometry();
            m_panel->move(window.right() - m_panel->frameGeometry().width() - kStepInfoPanelInset,
                          window.top() + kStepInfoPanelInset * 4);
        }
    KVConstrainToScreen(*m_panel);
    bool visible = KVPreferences::kDescriptionInspectorVisibleDefault;
    if (preferences.getBool(KVPreferences::kDescriptionInspectorVisible, visible) != 0 || visible)
        Show();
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
