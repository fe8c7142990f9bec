#pragma once

#include <QVariantMap>

class CKVRootObject;
class IKvPage;

// What the text panels' commands ask of the main window (objects/ may not
// include the window, the canvas or its undo commands).
class ITextObjectHost
{
public:
    virtual IKvPage *currentPage() = 0;
    virtual CKVRootObject *selectedObject() = 0;
    // The selection when it is (inside) an SVG object; null otherwise.
    virtual CKVRootObject *svgRootObject() = 0;
    // The canvas view takes the keyboard focus.
    virtual void focusCanvas() = 0;
    // The selected object's attributes at the panel's last "startview" (the
    // window shares it with the other-parameter editing); edited in place.
    virtual QVariantMap &textEditSnapshot() = 0;
    // Merge into the window's text / art-text record and tell QML.
    virtual void publishTextRecord(const QVariantMap &record) = 0;
    virtual void publishArtTextRecord(const QVariantMap &record) = 0;
    // The text tool gives way to the select tool (other tools stay).
    virtual void leaveTextTool() = 0;
    // Sets obj's attributes as one undo step (old: their values before); false
    // when the object takes none of them (then nothing goes on the stack).
    virtual bool setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes,
                                       const QVariantMap &old) = 0;

protected:
    virtual ~ITextObjectHost() = default;
};
