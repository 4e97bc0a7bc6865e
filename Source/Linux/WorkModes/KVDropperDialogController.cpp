/*
 * Runs the floating panel that shows the 5 by 5 pixels around a point and the RGB values of the
 * middle one. The constructor loads the panel, Init restores its saved frame, PlaceBeside finds it
 * room near the window, UpdateViewFromDropperAt fills it from m_source, and the destructor saves
 * the frame for the next run. m_placed ties Init to PlaceBeside: once set, a position that suits
 * the window is left alone. If loading fails, m_panel stays null and the methods do nothing.
 */
#include "KVDropperDialogController.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <cstdio>
#include <sstream>
#include <string>

#include "KVInterfaceFile.h"
#include "KVPreferences.h"
#include "KVProMessages.h"
#include "KVQtControlImages.h"
#include "KVSkinnedUiLoader.h"
#include "Kalvane_LmHUDWindow.h"
#include "ZVWPainters.h"
#include "ZVWUiLoader.h"
#include "ZVWViews.h"
#include "ZarvelErrors.h"
#include "ZarvelMessageHandler.h"

// Posts 172 when the user closes the panel.
class KVDropperDialogController::CloseWatcher final : public QObject {
public:
    explicit CloseWatcher(KVDropperDialogController& owner) : m_owner(owner) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close && m_owner.m_handler != nullptr)
            m_owner.m_handler->HandleMessage(kMsgDropperWindowClosed, 0, 0.0);
        // The filter only watches: false lets the panel go on to handle the event itself.
        return false;
    }

private:
    KVDropperDialogController& m_owner;
};

KVDropperDialogController::KVDropperDialogController(QWidget* over, const std::string& picturesFolder)
{
    KVSkinnedUiLoader loader(picturesFolder);
    m_panel.reset(loader.LoadFile(KVWorkModesResource("KVDropperDialogMac.ui"), over));
    auto* panel = dynamic_cast<Kalvane_LmHUDWindow*>(m_panel.get());
    // The file may load with a root of another class; that widget is dropped too, so a non-null
    // m_panel is always a Kalvane_LmHUDWindow.
    if (panel == nullptr) {
        m_panel.reset();
        ZarvelErrors::LogEntry("Could not load KVDropperDialogMac nib\n");
        return;
    }
    KVQtControlImages pictures(picturesFolder);
    const QImage* close = pictures.Image("HUDCloseButton");
    panel->AwakeFromUi(close != nullptr ? *close : QImage());
    // A floating tool panel that never takes the focus from the window.
    m_panel->setWindowFlags(m_panel->windowFlags() | Qt::WindowDoesNotAcceptFocus);
    m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_panel->setFocusPolicy(Qt::NoFocus);
    // Whole columns: the values' padding reads as spacing.
    if (auto* label = m_panel->findChild<QLabel*>("_pixelInfoLabel")) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(std::min(fixed.pointSizeF(), label->font().pointSizeF()));
        label->setFont(fixed);
        label->setTextFormat(Qt::PlainText);
    }
    // The watcher keeps a reference to this controller, so the destructor takes the filter off
    // before anything else.
    m_closeWatcher = std::make_unique<CloseWatcher>(*this);
    m_panel->installEventFilter(m_closeWatcher.get());
}

KVDropperDialogController::~KVDropperDialogController()
{
    if (!m_panel)
        return;
    m_panel->removeEventFilter(m_closeWatcher.get());
    // Init gives these four numbers back to setGeometry, so geometry() is saved here and not the
    // outer frame.
    const QRect frame = m_panel->geometry();
    std::ostringstream text;
    text << frame.x() << ' ' << frame.y() << ' ' << frame.width() << ' ' << frame.height();
    KVPreferences preferences;
    (void)preferences.putString(KVPreferences::kDropperFrame, text.str());
    (void)preferences.synchronize();
    m_panel->hide();
}

int KVDropperDialogController::Init()
{
    // Only the first call reads the preferences; later calls leave the panel where it is now.
    if (m_initialised || !m_panel)
        return 0;
    m_initialised = true;
    const KVPreferences preferences;
    std::string saved;
    int x = 0, y = 0, width = 0, height = 0;
    if (preferences.getString(KVPreferences::kDropperFrame, saved) == 0) {
        std::istringstream in(saved);
        // A text with fewer than four numbers, or with an empty size, is ignored, and m_placed
        // stays false so that PlaceBeside chooses the position.
        if (in >> x >> y >> width >> height && width > 0 && height > 0) {
            m_panel->setGeometry(x, y, width, height);
            KVConstrainToScreen(*m_panel);
            m_placed = true;
        }
    }
    return 0;
}

void KVDropperDialogController::PlaceBeside(const QWidget& window, const QWidget* area)
{
    if (!m_panel)
        return;
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    constexpr int kGap = 8;
    const QRect available = screen->availableGeometry();
    const QRect beside = window.frameGeometry();
    const QRect over = area != nullptr ? QRect(area->mapToGlobal(QPoint(0, 0)), area->size()) : beside;
    // A place given before (in an earlier run, or by the user) is kept while
    // it covers nothing of the window but the area given.
    const QRect kept = m_panel->frameGeometry();
    if (m_placed && (!kept.intersects(beside) || over.contains(kept)))
        return;
    const QSize size = m_panel->frameGeometry().size();
    // Below the window's title and menu bar.
    int y = window.geometry().top() + 2 * kGap;
    // Right of the window first, then left. With a window from 300 to 999 and a panel 200 wide, x
    // is 1008; if that runs off the screen, x is 92 and the panel ends at 291, again 8 pixels
    // clear.
    int x = beside.right() + 1 + kGap;
    if (x + size.width() - 1 > available.right())
        x = beside.left() - kGap - size.width();
    if (x < available.left()) {
        // No room beside the window: over the top right of the area given
        // (the preview), which keeps the window's controls in sight.
        x = over.right() - kGap - size.width() + 1;
        y = over.top() + kGap;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a panel larger than the screen is then aligned to its left and top edges.
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() - size.width() + 1));
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() - size.height() + 1));
    m_panel->move(x, y);
    m_placed = true;
}

void KVDropperDialogController::Show()
{
    if (m_panel)
        m_panel->show();
}

void KVDropperDialogController::Hide()
{
    if (m_panel)
        m_panel->hide();
}

bool KVDropperDialogController::IsVisible() const
{
    return m_panel && m_panel->isVisible();
}

// Row and column 2 are the point itself. For v 10 and h 20, the swatch at row 0, column 4 shows
// the pixel at v 8, h 22.
void KVDropperDialogController::UpdateViewFromDropperAt(VPoint local)
{
    if (!m_panel || !m_source)
        return;
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row) {
            uint8_t rgb[3] = {0, 0, 0};
            const VPoint at{local.v - 2 + row, local.h - 2 + column};
            // Pixels the source cannot supply are shown black; the reset also discards anything it
            // wrote before failing.
            if (!m_source(at, rgb))
                rgb[0] = rgb[1] = rgb[2] = 0;
            const QString name = QString("_prviewView%1x%2").arg(row).arg(column);
            if (auto* swatch = m_panel->findChild<ZVWView*>(name)) {
                // Painters add up on a view, so the previous colour's painter is removed before
                // the new one goes in.
                swatch->RemoveAllPainters();
                swatch->AddPainter(ZVWMakePainter<ZVWFillRectPainter>(QColor(rgb[0], rgb[1], rgb[2])));
                swatch->update();
            }
            if (row == 2 && column == 2)
                if (auto* label = m_panel->findChild<QLabel*>("_pixelInfoLabel")) {
                    char text[32];
                    std::snprintf(text, sizeof text, "R %3d G %3d B %3d", rgb[0], rgb[1], rgb[2]);
                    label->setText(text);
                }
        }
}
