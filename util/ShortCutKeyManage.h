#pragma once

#include <QString>

class QAbstractItemModel;

// The keyboard shortcut table: the live bindings from key combinations to
// function ids and the rows of the settings page's shortcut list. The table
// and its files come with the application core; until then no binding is
// loaded and the list stays empty.
class CShortCutKeyManage
{
public:
    CShortCutKeyManage() = default;

    // Fills the bindings and the model's rows; false while no table is read.
    bool loadShortCutKeys(QAbstractItemModel *model);
    // The function id bound to a key text; empty while no binding exists.
    QString getFunctionByKey(const QString &keyText) const;
};
