#pragma once

// The state that base data and object JSON carry, shared by the binary and the
// JSON forms (BaseObjectStorage.cpp, BaseObjectJson.cpp).

#include "framework/BaseObject.h"

#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>

struct CBaseObject::BasePlain
{
    int subtype = 0;
    QPointF pos;
    QRectF rect;
    double rotate = 0;
    double z = 0;
    bool visible = true;
    bool showContent = true;
    bool locked = false;
    bool mirror = false;
    bool flip = false;
    int opacity = 100;
    int vpRotateType = VP_ROTATE_ALL_AROUND;
    double vpRotateDegree = 90;
    bool vpDraggable = false;
    // A copy between live objects (copyBaseDataFrom), the object copied: only
    // this part is captured, the fields held as they are (GUID, name, pen,
    // fill, other parameters, ...) are taken from it when applied, and the
    // object data goes its own way.
    const CBaseObject *copiedFrom = nullptr;
};

struct CBaseObject::BaseState : CBaseObject::BasePlain
{
    QString guid;
    QString name;
    QPen pen;
    CPageBgProp fill;
    CObjectParams other;
    QString vpResizeAlign;
    QString motion;
    CObjectData objectData;
    QByteArray actions;          // playback log
    QList<int> supportedActions;
    QVariantMap unknownKeys;     // of a newer writer, written back
    QVariantMap unknownObjectDataKeys;
};

namespace BaseStateIO {
bool isNumber(const QVariant &value);
bool isFiniteRect(const QRectF &rect);
// A pen a painter can use: finite, non-negative width and dashes.
bool isUsablePen(const QPen &pen);
// CPageBgProp bytes ("fill"); `fill` is unchanged on failure.
bool readFill(const QByteArray &bytes, CPageBgProp &fill);
QByteArray fillBytes(const CPageBgProp &fill);
} // namespace BaseStateIO

inline bool isFinitePoint(const QPointF &p)
{
    return qIsFinite(p.x()) && qIsFinite(p.y());
}
