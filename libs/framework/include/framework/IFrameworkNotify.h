#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class CBaseObject;
class CKVRootObject;
class QGraphicsView;

// The framework's notification sink (the main window), handed in with
// IFramework::setNotifySink. The 29 operations are the only virtual slots, in
// this order. Every slot does nothing by default and answers the neutral value,
// so an implementation overrides only what it handles. Called synchronously on
// the GUI thread, also from inside a program call. Never deleted through this
// interface.
class IFrameworkNotify
{
public:
    // 0: codes of ObjectTypes.h NotifyCode.
    virtual bool notify(int code, int param, void *data, int extra) { return true; }
    // 1: a page's selection changed (sent after the change).
    virtual void selectionChanged(QList<CKVRootObject *> objects) {}
    // 2: a handle drag ended.
    virtual void feedbackEnd() {}
    // 3: an object's context request; kind = ArrangeKind.
    virtual void arrangeObject(int reserved, CKVRootObject *obj, int kind) {}
    // 4: an object asks to open a link.
    virtual void urlNotice(QUrl url) {}
    // 5
    virtual void reserved5() {}
    // 6: the canvas view.
    virtual QGraphicsView *currentView() { return nullptr; }
    // 7: an object was put on a page.
    virtual void objectAdded(CKVRootObject *obj, int param, void *data) {}
    // 8: stacking or grouping changed.
    virtual void layerListChanged(int param) {}
    // 9: an object was removed or replaced.
    virtual void objectListChanged(CKVRootObject *obj) {}
    // 10: a text the framework needs; def when unknown.
    virtual QString translate(QString id, QString def) { return def; }
    // 11-13
    virtual int reserved11() { return 0; }
    virtual int reserved12() { return 0; }
    virtual int reserved13() { return 0; }
    // 14: double click on an editable object.
    virtual void editObject(int param, CKVRootObject *obj) {}
    // 15: rebuild the layer list.
    virtual void refreshLayers() {}
    // 16: names in ObjectTypes.h ObjectOperationName.
    virtual void objectOperation(CKVRootObject *obj, QString name, QVariantMap params) {}
    // 17: sent by the program's object factory for each object it makes; never by the framework.
    virtual void objectCreatedByCallback(CKVRootObject *obj, int param, void *data) {}
    // 18: desc {"cursor_name": text, "angle": int}.
    virtual void setCanvasCursor(QVariantMap *desc) {}
    // 19
    virtual bool reserved19() { return false; }
    // 20: property ids of PropertyNotice and the object notices.
    virtual void objectPropertyNotice(CBaseObject *obj, int propertyId, QString text) {}
    // 21: type = ProgressNoticeType; a report answers ProgressState.
    virtual int progressNotice(int param, int percent, int type) { return 1; }
    // 22: type = UndoStackChangeType.
    virtual void undoStackChanged(int type, int index, int count) {}
    // 23: type = ElementNotice.
    virtual void elementNotice(int type, QVariantMap params) {}
    // 24-26: handle drag feedback; handle = ResizeFeedbackHandle for a resize.
    virtual void resizeFeedback(int handle, CKVRootObject *obj) {}
    virtual void rotateFeedback(int param, CKVRootObject *obj) {}
    virtual void moveFeedback(int param, CKVRootObject *obj) {}
    // 27: the shape tool finished this shape.
    virtual void shapeCreated(CKVRootObject *shape) {}
    // 28: code kThumbnailNeeded: the document's preview thumbnail is needed.
    virtual void thumbnailNotice(int param, int code, QString text) {}

    // Names some callers use for the same notices.
    void selection(const QList<CKVRootObject *> &objects) { selectionChanged(objects); }
    void onObjectAdded(CKVRootObject *obj, int param, void *data) { objectAdded(obj, param, data); }
    void onObjectCreated(CKVRootObject *obj, int param, void *data)
    {
        objectCreatedByCallback(obj, param, data);
    }
    void onCursorNameChanged(QVariantMap *desc) { setCanvasCursor(desc); }
    int notifyProgressChanged(int param, int percent, int type)
    {
        return progressNotice(param, percent, type);
    }
    void elementEvent(int type, const QVariantMap &params) { elementNotice(type, params); }

protected:
    ~IFrameworkNotify() = default;
};
