/*
 * Helpers for mode windows: cached outlet controls, modal runs, placement on the screen, preview
 * cursors and menu items. A modal run depends on the caller's drc, passed by reference and 0 while
 * no result is set: KVEndModal stores the result and ends the dialog, and KVExecModal reads it
 * after the event loop.
 */
#include "KVQtModeWindowParts.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "KVQtControl.h"
#include "KVWindowFrame.h"
#include "KVWindowManagerFrame.h"
#include "KVWizardCursor.h"

ZarvelControl* KVOutletControl(KVQtControls& controls, QWidget* widget, const std::string& outlet)
{
    // The cache is asked first, so a known outlet is found even with a null widget. A null widget
    // is not stored, and a later call can still create the control.
    auto found = controls.find(outlet);
    if (found != controls.end())
        return found->second.get();
    if (widget == nullptr)
        return nullptr;
    return controls.emplace(outlet, std::make_unique<KVQtControl>(widget)).first->second.get();
}

bool KVCountsAsMainWindow(const QWidget& window)
{
    return window.isVisible() && (window.isActiveWindow() || QApplication::activeWindow() == nullptr ||
                                  QApplication::activeModalWidget() == &window);
}

void KVBringToFront(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

void KVEndModal(QDialog& window, int& drc, int result)
{
    // The first result wins, and later calls are ignored.
    if (drc != 0)
        return;
    drc = result;
    window.done(result);
}

int KVExecModal(QDialog& window, QTimer& cursorTimer, int& drc)
{
    window.exec();
    cursorTimer.stop();
    // Still 0 means the dialog ended without a result from KVEndModal, for example by a close, and
    // that counts as 2.
    if (drc == 0)
        drc = 2;
    return drc;
}

void KVRealiseImageViews(QWidget& window)
{
    // The window goes through show and layout without appearing. The attribute must be cleared
    // afterwards, or later shows would stay invisible too.
    window.setAttribute(Qt::WA_DontShowOnScreen, true);
    window.show();
    QCoreApplication::processEvents();
    window.hide();
    window.setAttribute(Qt::WA_DontShowOnScreen, false);
}

void KVCoverScreenCentred(QWidget& window, int roomOnTheRight)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Sized with the window manager's frame before it is shown: the
        // first frame drawn is at the final size, all of it on the screen.
        const QMargins frame = KVExpectedFrameMargins(window);
        const QSize room = area.size().shrunkBy(frame);
        // Room is left only if the minimum width still fits: 1600 less 300 gives 1300, which suits
        // a minimum of 1200. With a minimum of 1400 the window takes the full 1600.
        if (roomOnTheRight > 0 && room.width() - roomOnTheRight >= window.minimumWidth()) {
            window.resize(room.width() - roomOnTheRight, room.height());
            window.move(area.topLeft());
        } else {
            window.resize(room);
            // move places the frame's corner, so the size is grown by the frame before half of it
            // is taken from the screen's centre.
            window.move(area.center() - QRect(QPoint(), window.size().grownBy(frame)).center());
        }
    }
    // A frame the window manager did not tell beforehand is known only
    // once the window is shown.
    KVFitFrameOnFirstShow(window);
}

namespace {

// The product's cursor set of one preview, made on its first use and gone
// with the preview.
class KVPreviewCursors final : public QObject {
public:
    explicit KVPreviewCursors(QWidget& preview) : QObject(&preview), m_cursors(&preview) { m_cursors.init(); }
    KVWizardCursor& Cursors() { return m_cursors; }

private:
    KVWizardCursor m_cursors;
};

} // namespace

void KVSetModeCursor(QWidget& preview, int cursor)
{
    KVPreviewCursors* set = nullptr;
    // A child of another type sets the pointer back to null, so it is null after a loop without a
    // match.
    for (QObject* child : preview.children())
        if ((set = dynamic_cast<KVPreviewCursors*>(child)) != nullptr)
            break;
    if (set == nullptr)
        set = new KVPreviewCursors(preview);
    set->Cursors().setCurrentCursor(cursor);
}

void KVShowUndoItem(QMenuBar* menuBar, bool redo, bool enabled)
{
    if (menuBar == nullptr)
        return;
    if (auto* item = menuBar->findChild<QAction*>("_undoMenuItem")) {
        item->setText(redo ? "Redo" : "Undo");
        item->setEnabled(enabled);
    }
}

void KVSetDocumentItem(QMenuBar* menuBar, const std::string& text)
{
    if (menuBar == nullptr)
        return;
    if (auto* item = menuBar->findChild<QAction*>("_documentMenuItem"))
        item->setText(QString::fromStdString(text));
}
