#pragma once

#include <QString>

class CKVRootObject;

// What the formula editor controller asks of the main window. The window sets
// itself as the host while it lives; without one the controller changes no
// object.
class IEduFormulaHost
{
public:
    // A new math formula with these settings ({"settings":[…]}) on the page.
    virtual void insertFormulaObject(const QString &settingsJson) = 0;
    // One setting row of the selected teaching object ("eduobj" rows).
    virtual void setEduObjValue(const QString &id, const QString &value, const QString &tag) = 0;
    // The object of this key on the current page; null when none is.
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;
    // A short message that goes by itself.
    virtual void showToast(const QString &text) = 0;

protected:
    virtual ~IEduFormulaHost() = default;
};
