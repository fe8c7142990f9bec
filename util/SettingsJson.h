#pragma once

#include <QString>
#include <QVariantList>

// The rows of a motion settings text ({"settings": [{"id": …, "value": …}, …]}):
// list gets each row that has both an id and a value, as a map; it is emptied first.
namespace SettingsJson {
void parseRows(const QString &json, QVariantList &list);
} // namespace SettingsJson
