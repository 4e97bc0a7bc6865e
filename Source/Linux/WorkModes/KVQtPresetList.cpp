/*
 * Shows a preset library as a tree in a list view and turns Qt indexes and mouse points into
 * preset list items. SetLibrary builds a chain in which each part refers to the one before:
 * library, PresetsDataSource, KVQtOutlineDataSource, then the view's model. It has to be taken
 * down from the view's end. m_selectionChanged is called when the current row changes and also
 * after a new library or a reload.
 */
#include "KVQtPresetList.h"

#include <QItemSelectionModel>

#include "KVOutlineDataSource.h"
#include "KVQtOutlineDataSource.h"
#include "Kalvane_ListView.h"

KVQtPresetList::KVQtPresetList(Kalvane_ListView* list) : m_list(list) {}

KVQtPresetList::~KVQtPresetList()
{
    // The watching slot captures this object but is tied to the list, so it is cut here in case
    // the list lives longer.
    QObject::disconnect(m_selectionWatch);
    if (m_list != nullptr)
        m_list->setModel(nullptr);
}

void KVQtPresetList::SetLibrary(KVPresetLibrary* library)
{
    QObject::disconnect(m_selectionWatch);
    if (m_list != nullptr)
        m_list->setModel(nullptr);
    // The Qt source was built on *m_source and goes first.
    m_qtSource.reset();
    m_source.reset();
    m_library = library;
    if (library != nullptr && m_list != nullptr) {
        m_source = std::make_unique<PresetsDataSource>(*library);
        m_qtSource = std::make_unique<KVQtOutlineDataSource>(*m_source);
        m_list->setModel(m_qtSource->PlatformProtocolHandler());
        m_list->expandAll();
        // Each model comes with a selection model of its own.
        m_selectionWatch = QObject::connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, m_list, [this] {
            if (m_selectionChanged)
                m_selectionChanged();
        });
    }
    // This also runs when the library is null, so the listener learns that the old selection is
    // gone.
    if (m_selectionChanged)
        m_selectionChanged();
}

void KVQtPresetList::ReloadData()
{
    if (!m_qtSource)
        return;
    m_qtSource->Handler().ReloadData();
    m_list->expandAll();
    if (m_selectionChanged)
        m_selectionChanged();
}

std::optional<KVPresetListItem> KVQtPresetList::ItemOf(const QModelIndex& index) const
{
    if (!m_qtSource || !index.isValid())
        return std::nullopt;
    const std::optional<KVPresetTreeItem> item = m_qtSource->Handler().ItemOf(index);
    if (!item)
        return std::nullopt;
    return KVPresetListItemOf(*m_library, *m_source, *item);
}

std::optional<KVPresetListItem> KVQtPresetList::SelectedItem() const
{
    return m_list != nullptr ? ItemOf(m_list->currentIndex()) : std::nullopt;
}

int KVQtPresetList::ItemIndexAtLocation(VPoint point) const
{
    if (m_list == nullptr || !m_qtSource)
        return -1;
    const QModelIndex hit = m_list->indexAt(QPoint(point.h, point.v));
    if (!hit.isValid())
        return -1;
    // The row's place among the shown rows, top to bottom.
    int row = 0;
    // The walk goes through visible rows, open children included: after a first group with three
    // presets, the second group is row 4. It stays in column 0, so the hit is moved there before
    // comparing.
    for (QModelIndex index = m_list->model()->index(0, 0); index.isValid(); index = m_list->indexBelow(index), ++row)
        if (index == hit.siblingAtColumn(0))
            return row;
    return -1;
}

std::optional<KVPresetListItem> KVQtPresetList::ItemAtLocation(VPoint point) const
{
    return m_list != nullptr ? ItemOf(m_list->indexAt(QPoint(point.h, point.v))) : std::nullopt;
}
