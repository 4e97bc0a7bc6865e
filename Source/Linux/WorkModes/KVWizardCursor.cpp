/*
 * Keeps one cursor per index and shows the chosen one on a target widget or, without a target, as
 * the application's override cursor. init fills the slots and selects entry 0; setCurrentCursor
 * picks a slot and leaves the applying to set. m_currentCursor points into the slot array, so the
 * two must be cleared together.
 */
#include "KVWizardCursor.h"

#include <QGuiApplication>
#include <QPixmap>

#include "KVInterfaceFile.h"
#include "ZarvelErrors.h"

namespace {

// Entry 0 is null because init gives that slot the system arrow; its loading loop starts at 1. The
// position in this list is the cursor index.
constexpr const char* kImages[KVWizardCursor::kCursorCount] = {nullptr,       "ToolHand_C", "Zoomin_C", "ZoomOut_C",
                                                               "ZoomLimit_C", "ToolCrop_C", "Dropper_C"};

} // namespace

KVWizardCursor::~KVWizardCursor()
{
    // Override cursors sit on a stack owned by the application, so what was pushed here has to be
    // popped here, unless the application has already gone.
    if (QGuiApplication::instance() != nullptr)
        for (; m_overrides > 0; --m_overrides)
            QGuiApplication::restoreOverrideCursor();
    clearAll();
}

QPoint KVWizardCursor::HotSpot(int index)
{
    return index == kDropper ? QPoint(6, 25) : QPoint(10, 10);
}

const std::optional<QCursor>& KVWizardCursor::CursorAt(int index) const
{
    static const std::optional<QCursor> none;
    return index >= 0 && index < kCursorCount ? m_cursors[static_cast<size_t>(index)] : none;
}

void KVWizardCursor::init()
{
    m_cursors[0] = QCursor(Qt::ArrowCursor);
    for (int index = 1; index < kCursorCount; ++index) {
        QPixmap image;
        if (image.load(KVWorkModesResource(QString(kImages[index]) + ".png"))) {
            const QPoint hotSpot = HotSpot(index);
            m_cursors[static_cast<size_t>(index)] = QCursor(image, hotSpot.x(), hotSpot.y());
        } else {
            m_cursors[static_cast<size_t>(index)].reset();
            ZarvelErrors::LogEntry("KVWizardCursor::init: no cursor image %s\n", kImages[index]);
        }
    }
    setCurrentCursor(0);
}

void KVWizardCursor::setCurrentCursor(int index)
{
    m_currentIndex = index;
    // An index out of range shows the arrow, while m_currentIndex keeps the number as it was
    // passed.
    const int selected = index >= 0 && index < kCursorCount ? index : 0;
    const std::optional<QCursor>& cursor = m_cursors[static_cast<size_t>(selected)];
    // A slot whose image failed to load leaves the former cursor in use.
    if (cursor)
        m_currentCursor = &*cursor;
    set();
}

void KVWizardCursor::set()
{
    if (m_currentCursor == nullptr || QGuiApplication::instance() == nullptr)
        return;
    if (m_target != nullptr) {
        m_target->setCursor(*m_currentCursor);
        return;
    }
    // The first call pushes an override and later ones replace it, so the stack grows by one at
    // most and a single restore undoes it.
    if (m_overrides == 0) {
        QGuiApplication::setOverrideCursor(*m_currentCursor);
        ++m_overrides;
    } else {
        QGuiApplication::changeOverrideCursor(*m_currentCursor);
    }
}

void KVWizardCursor::clearAll()
{
    for (std::optional<QCursor>& cursor : m_cursors)
        cursor.reset();
    m_currentCursor = nullptr;
    m_currentIndex = -1;
}
