#pragma once

#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class CKVGraphicsView;
class CKVRootObject;
class IFramework;
class IKvControllerApi;

// What the pens read and change of the window they serve: the framework and
// the brush engine, the window's records the panels share (the pen and the
// phantom attributes, the user's operation record), the tool colours and the
// tool hand-over, and the image size cache.
class IPenHost
{
public:
    virtual IFramework *framework() const = 0;
    // The brush engine; null until it is made.
    virtual IKvControllerApi *brushEngine() const = 0;
    // The engine's resources finished loading.
    virtual bool isPainterResourceLoaded() const = 0;
    virtual CKVGraphicsView *currentView() const = 0;

    // The window's records, written in place as the panels read them.
    virtual QVariantMap &penAttributeRecord() = 0;
    virtual QVariantMap &phantomAttributeRecord() = 0;
    virtual QVariantMap userOperRecord() const = 0;
    // The colour recorded for a tool key ("pencolor", "fillcolor").
    virtual QVariant getToolColor(const QString &key) const = 0;

    // The tool bar follows an operation code the pens chose.
    virtual void doAfterToolChanged(int code) = 0;
    // The panels' brush radius follows the engine.
    virtual void updatePainterRadius() = 0;
    virtual bool setParamForImageSelect(const QVariantMap &params) = 0;
    virtual CKVRootObject *getSelectedObject() = 0;
    // The pixel size of a picture file the documents cached; empty when unknown.
    virtual QSize cachedImageSize(const QString &filePath) = 0;

protected:
    virtual ~IPenHost() = default;
};
