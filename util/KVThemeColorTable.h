#pragma once

#include <QString>
#include <QVariantMap>

// The colour table of a theme: role names to colour texts, read from the
// theme's "color.json". Roles the file omits get built-in defaults; a role
// whose value is not a string gets the empty text; a fixed set of legacy roles
// is always added. QML takes every colour from this table by role name.
class CKVThemeColorTable
{
public:
    // The table for the file; an empty map when the file is missing,
    // unreadable or not JSON, so the caller can try again later.
    static QVariantMap read(const QString &colorFile);
    // Number of roles a table read from a file holds.
    static int roleCount();
};
