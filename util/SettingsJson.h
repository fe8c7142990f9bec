#pragma once

#include <QString>
#include <QVariantList>

// The rows of a settings text ({"settings": [{"id": …, "value": …}, …]}).
namespace SettingsJson {
// Text that does not parse, or has no "settings" key, leaves list as it is;
// otherwise list gets each element of "settings" as a map, in order (an element
// that is not an object gives an empty map).
void parseRows(const QString &json, QVariantList &list);
} // namespace SettingsJson
