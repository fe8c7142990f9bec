#pragma once

#include <QVariantMap>

class CKVRootObject;
class IKvPage;
class QString;

// What fills and opacity ask of the window: the page and the selected object,
// a message page, the user-operation record and the colour notice QML hears.
class IFillHost
{
public:
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    virtual void showQmlMessage(const QString &title, const QString &text, const QString &type,
                                bool silentAnswer) = 0;
    virtual QVariantMap userOperRecord() = 0;
    virtual void setUserOperRecord(const QVariantMap &changes) = 0;
    // The colour fill changed (QML reads the colour record again).
    virtual void updateColorInfo() = 0;

protected:
    virtual ~IFillHost() = default;
};
