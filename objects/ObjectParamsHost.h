#pragma once

#include <QVariantMap>

class CKVRootObject;

// What the panels' records of the selected object ask of the main window: the
// records themselves (QML reads them from the window) and their signals.
class IObjectParamsHost
{
public:
    virtual CKVRootObject *selectedObject() = 0;
    // The window's text, art-text and shadow records; edited in place.
    virtual QVariantMap &textRecord() = 0;
    virtual QVariantMap &artTextRecord() = 0;
    virtual QVariantMap &shadowRecord() = 0;
    // QML is told that a record changed.
    virtual void textRecordChanged() = 0;
    virtual void artTextRecordChanged() = 0;
    virtual void shadowRecordChanged() = 0;
    // Another object was selected; shadowOn: its shadow is switched on.
    virtual void objectSwitched(bool shadowOn) = 0;

protected:
    virtual ~IObjectParamsHost() = default;
};
