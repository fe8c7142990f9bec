#pragma once

// The brush-style menus of the pen blocks, over the catalogue and preset rows
// of the settings store (`CKVAppSetting::get_painter_param`).

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace vppainter {

// The rows for (type, key, erase): "catalog" rows have "name"; "item" rows of a
// catalogue have "display_name" and "file_path".
using RowSource = std::function<QVariantList(const QString &type, const QString &key, bool erase)>;

// The rows as the menus list them: the "addCustom" row of the custom catalogue left out.
QVariantList painterParams(const RowSource &rows, const QString &type, const QString &key, bool erase);
// The preset at (catalogue, item) of the unfiltered rows; empty when out of range.
QVariantMap styleAt(const RowSource &rows, int catalogueIndex, int itemIndex);
// {"catagoryInx", "itemInx"} of the first preset with that file; the first
// preset when none has it; empty when there is no preset at all.
QVariantMap indexOfFile(const RowSource &rows, const QString &filePath);

} // namespace vppainter
