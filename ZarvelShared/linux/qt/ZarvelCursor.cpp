/*
 * Loads a set of cursors from a bundle's images and shows the current one as Qt's application-wide
 * override cursor. init fills the table and selects the arrow; setCurrentCursor copies the chosen
 * entry into the kCurrent slot, and set shows it. m_overrides counts the entries this object has
 * put on Qt's override stack, so that clearAll can take them off again.
 */
#include "ZarvelCursor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>

#include "ZarvelBundle.h"
#include "ZarvelErrors.h"

namespace {

constexpr int kHotSpot = 10;

std::optional<QCursor> LoadCursor(const std::string& resources, const char* name)
{
    const QString path = QString::fromStdString(resources) + "/" + name + ".png";
    QPixmap image;
    if (!QFileInfo(path).isFile() || !image.load(path))
        return std::nullopt;
    return QCursor(image, kHotSpot, kHotSpot);
}

} // namespace

ZarvelCursor::~ZarvelCursor() { clearAll(); }

void ZarvelCursor::init(const char* bundleIdentifier)
{
    static constexpr const char* kImages[] = {"ToolHand_C", "Zoomin_C", "ZoomOut_C", "ZoomLimit_C", "ToolCrop_C"};
    m_cursors[kArrow] = QCursor(Qt::ArrowCursor);
    const std::optional<ZarvelBundle> bundle =
        bundleIdentifier != nullptr ? ZarvelBundle::WithIdentifier(bundleIdentifier) : std::nullopt;
    const std::string resources = bundle ? bundle->ResourcesPath() : std::string();
    bool missing = false;
    for (int i = 0; i < static_cast<int>(std::size(kImages)); ++i) {
        // Image i goes to slot kHand + i, so kImages must keep the order of the enumeration.
        m_cursors[static_cast<size_t>(kHand + i)] = LoadCursor(resources, kImages[i]);
        missing = missing || !m_cursors[static_cast<size_t>(kHand + i)];
    }
    m_cursors[kBlank] = LoadCursor(resources, "Blank_C");
    // The system's blank cursor steps in, so this image is not counted as missing.
    if (!m_cursors[kBlank])
        m_cursors[kBlank] = QCursor(Qt::BlankCursor);
    if (missing)
        ZarvelErrors::LogEntry("ZarvelCursor::init A Cursor Image was not loaded correctly. \n");
    setCurrentCursor(kArrow);
}

void ZarvelCursor::setCurrentCursor(int number)
{
    // 6 is the caller's number for the blank cursor, whose slot is kBlank; m_current is set back
    // to 6 after the lookup. Other numbers outside kHand to kCrop give the arrow.
    m_current = number >= kHand && number <= kCrop ? number : number == 6 ? static_cast<int>(kBlank) : kArrow;
    m_cursors[kCurrent] = m_cursors[static_cast<size_t>(m_current)];
    if (m_current == kBlank)
        m_current = 6;
    set();
}

void ZarvelCursor::set()
{
    // A cursor whose image did not load leaves the one on screen unchanged.
    if (!m_cursors[kCurrent] || QGuiApplication::instance() == nullptr)
        return;
    // Only the first call pushes an entry; later ones replace the top, so the stack does not grow.
    if (m_overrides == 0) {
        QGuiApplication::setOverrideCursor(*m_cursors[kCurrent]);
        ++m_overrides;
    } else {
        QGuiApplication::changeOverrideCursor(*m_cursors[kCurrent]);
    }
}

void ZarvelCursor::hide()
{
    if (QGuiApplication::instance() == nullptr)
        return;
    // Pushes on each call, so nested hides need as many calls of show.
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    ++m_overrides;
}

void ZarvelCursor::show()
{
    // The last entry stays, so an extra show does not remove the cursor that set put there.
    if (QGuiApplication::instance() == nullptr || m_overrides <= 1)
        return;
    QGuiApplication::restoreOverrideCursor();
    --m_overrides;
}

void ZarvelCursor::clearAll()
{
    for (auto& cursor : m_cursors)
        cursor.reset();
    m_current = -1;
    while (m_overrides > 0 && QGuiApplication::instance() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
        --m_overrides;
    }
    m_overrides = 0;
}
