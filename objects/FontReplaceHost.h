#pragma once

#include <QString>

class CKVRootObject;
class IFramework;

// What the font replacement asks of the main window (objects/ may not include
// the window itself).
class IFontReplaceHost
{
public:
    // The framework whose current page holds the texts; null before it exists.
    virtual IFramework *framework() = 0;
    // The object of the current page with this key, null once it is gone.
    virtual CKVRootObject *findObjectByKey(const QString &key) = 0;

protected:
    virtual ~IFontReplaceHost() = default;
};
