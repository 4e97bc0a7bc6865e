/*
 * Prepares a tree view to show the presets and finds the row that a text path names. A path is
 * either a top-level name or a category and a preset joined by a slash. Names are compared with
 * the text the model displays, and the first match wins.
 */
#include "ZKvanePresetList.h"

#include <QTreeView>

#include "KalvaneTextListCell.h"
#include "ZKvaneDataSourceProtocolHandler.h"

namespace {

constexpr float kPresetRowMargin = 4.0f;
constexpr int kPresetRowFontPixels = 11;
constexpr int kPresetListGrey = 78;

// The row named so among the children of parent; invalid when none is.
QModelIndex ChildNamed(const ZKvaneDataSourceProtocolHandler& presets, const QModelIndex& parent, const QString& name)
{
    for (int row = 0; row < presets.rowCount(parent); ++row) {
        const QModelIndex child = presets.index(row, 0, parent);
        if (presets.data(child).toString() == name)
            return child;
    }
    return {};
}

} // namespace

void ZKvaneShowPresetsIn(QTreeView& list, ZKvaneDataSourceProtocolHandler& presets)
{
    // The view does not take ownership of the model, so the caller keeps it alive while the list
    // shows it.
    list.setModel(&presets);
    list.setHeaderHidden(true);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    // Starting from the list's own font changes the size alone and keeps the family and style.
    QFont font = list.font();
    font.setPixelSize(kPresetRowFontPixels);
    list.setFont(font);
    QPalette colours = list.palette();
    colours.setColor(QPalette::Base, QColor(kPresetListGrey, kPresetListGrey, kPresetListGrey));
    list.setPalette(colours);
    auto* cell = new KalvaneTextListCell(&list);
    cell->setMargin(kPresetRowMargin);
    list.setItemDelegate(cell);
}

QModelIndex ZKvanePresetRow(const ZKvaneDataSourceProtocolHandler& presets, const QString& path)
{
    // Only the first slash divides: "Portraits/Soft/Warm" looks for "Soft/Warm" in "Portraits".
    const qsizetype slash = path.indexOf('/');
    if (slash < 0)
        return ChildNamed(presets, {}, path);
    const QModelIndex category = ChildNamed(presets, {}, path.left(slash));
    // An unknown category must stop here, because an invalid index means the root and the preset's
    // name would then be sought among the top-level rows.
    return category.isValid() ? ChildNamed(presets, category, path.mid(slash + 1)) : QModelIndex();
}
