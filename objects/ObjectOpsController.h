#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IObjectOpsHost;

// What page objects and the framework ask the window to do on their behalf:
// text editing events, cursors, crops, painter activation, polygons built
// from points, selection information and messages that need the user.
class CObjectOpsController
{
public:
    explicit CObjectOpsController(IObjectOpsHost *host);

    // One operation by its name (ObjectOperationName).
    void objectOperation(CKVRootObject *obj, const QString &name, const QVariantMap &params);
    // The reference object of the multi-object alignment: the one selected
    // last, while it lives.
    CKVRootObject *alignReferenceObject();

    // The polygon property of points: bounds, when given, get the points'
    // bounding box; the points are stored relative to its corner.
    static QByteArray polygonPropertyBytes(const QList<QPoint> &points, float angle, QRectF *bounds);

private:
    void handleTextOperation(CKVRootObject *obj, const QVariantMap &params);
    void handleOtherObjectOperation(CKVRootObject *obj, const QString &name, const QVariantMap &params);
    void activatePainterFor(CKVRootObject *obj);
    void askForImageObject(const QVariantMap &params);

    IObjectOpsHost *m_host;
    // The reference object of the alignment, by key.
    QString m_alignReferenceKey;
};
