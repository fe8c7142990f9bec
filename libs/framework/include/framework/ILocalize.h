#pragma once

#include <QString>

// The program's translator as the framework sees it: one slot, never deleted
// through this interface.
class ILocalize
{
public:
    // The text of `key`, or `def` when the translator has none.
    virtual QString getString(const QString &key, const QString &def) = 0;

protected:
    ~ILocalize() = default;
};
