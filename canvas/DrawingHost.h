#pragma once

#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class CKVRootObject;
class CZoToolController;
class IFramework;
class IKvPage;

// What the drawing tools read and ask of the window they serve: the page and
// the selection, the pen and shape records, the layer list's undo records,
// the place of the next inserted object and the motion-path and stroke-merge
// state the framework's notices share.
class IDrawingHost
{
public:
    virtual IFramework *framework() const = 0;
    virtual IKvPage *currentPage() = 0;
    // Null before the application's tool controller exists.
    virtual CZoToolController *toolController() const = 0;
    virtual CKVRootObject *getSelectedObject() = 0;
    // The object the framework's notices made current.
    virtual CKVRootObject *currentObject() const = 0;

    // The selection's vector flags (setting the vector flag announces it).
    virtual void setVectorObject(bool vector) = 0;
    virtual void setSignOrBezierpen(bool on) = 0;

    // Tools, cursors and panels.
    virtual void setToolCursor(const QString &name, int angle) = 0;
    virtual void notifyCurrentToolChanged(const QString &toolName) = 0;
    virtual void doSelectObject() = 0;
    virtual void setActiveAction(int action, CKVRootObject *obj) = 0;
    virtual void applyToolParams(CKVRootObject *object, const QVariantMap &params) = 0;

    // The pen and shape records.
    virtual QVariantMap getPenParameter() = 0;
    virtual void setPenParameter(const QVariantMap &params) = 0;
    virtual QVariantMap getShapeParam() = 0;
    virtual void setFillProperty(bool isPage, int fillType, const QVariantMap &params) = 0;
    virtual QVariant getToolColor(const QString &key) const = 0;
    virtual QVariantMap userOperRecord() const = 0;

    // The layer list: undo records around an insertion, the rows, a row's thumbnail.
    virtual void beginLayerCommand() = 0;
    virtual void endLayerCommand() = 0;
    virtual void refreshLayerList() = 0;
    virtual void refreshLayerThumbnail(CKVRootObject *obj) = 0;

    // Where the next inserted object goes, taken once (null: none).
    virtual QPointF takeInsertPos() = 0;
    // A motion path is being drawn for owner; the next added object consumes it.
    virtual bool isMotionPathPending() const = 0;
    virtual void startMotionPath(CKVRootObject *owner) = 0;
    // Set while recent strokes are merged: the merged picture is announced as
    // a new object and must not start another merge.
    virtual bool isMergingStrokes() const = 0;
    virtual void setMergingStrokes(bool merging) = 0;

protected:
    virtual ~IDrawingHost() = default;
};
