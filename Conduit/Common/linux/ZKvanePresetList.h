#pragma once

#include <QString>

class QModelIndex;
class QTreeView;
class ZKvaneDataSourceProtocolHandler;

// The preset lists of both bridges' windows look alike: no header, one row
// chosen at a time, every row drawn by the preset list's row cell (label
// font of 11 pixels, inset 4) on mid grey.
void ZKvaneShowPresetsIn(QTreeView& list, ZKvaneDataSourceProtocolHandler& presets);

// The row of a top-level preset or category ("Name") or of a preset in a
// category ("Category/Name"); invalid when the list holds none.
QModelIndex ZKvanePresetRow(const ZKvaneDataSourceProtocolHandler& presets, const QString& path);
