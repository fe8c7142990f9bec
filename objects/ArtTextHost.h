#pragma once

#include <QPointF>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IFramework;
class IKvPage;

// What art text and writing materials ask of the main window (objects/ may not
// include the window, the canvas tools or their undo commands).
class IArtTextHost
{
public:
    // The current page and its first selected object; null when there is none.
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The selection is (inside) an SVG object.
    virtual bool selectionIsSvg() = 0;
    // The select operation with its cursor (before a new object goes in).
    virtual void enterSelectOperation() = 0;
    // The tool bar shows the select tool again.
    virtual void showSelectTool() = 0;
    // The tool panels follow a new operation code.
    virtual void afterToolChanged(int operation) = 0;
    // The window works with this framework from now on.
    virtual void adoptFramework(IFramework *framework) = 0;
    // The remembered user-operation record ("arttextparam", "shadowparam"…).
    virtual QVariantMap userOperRecord() = 0;
    // Where the next inserted object goes (scene point).
    virtual QPointF nextInsertPoint() = 0;
    // Merge into the window's shadow / art-text record and tell QML.
    virtual void publishShadowRecord(const QVariantMap &record) = 0;
    virtual void publishArtTextRecord(const QVariantMap &record) = 0;
    // The panels' records read again from the selected object.
    virtual void refreshArtTextRecord() = 0;
    virtual void refreshTextRecord() = 0;
    virtual void updateTextLayerName(CKVRootObject *obj, bool editing) = 0;
    // Sets obj's attributes as one undo step (old: their values before); false
    // when the object takes none of them (then nothing goes on the stack).
    virtual bool setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes,
                                       const QVariantMap &old) = 0;
    // A notice the user only reads, and a message box with its answer.
    virtual void showNotice(const QString &title, const QString &text) = 0;
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;

protected:
    virtual ~IArtTextHost() = default;
};
