#pragma once

#include <framework/BaseObject.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QByteArray>
#include <QDataStream>
#include <QPointF>

#include <cmath>

// What the scribble kinds share: their record marker and the stroke-point action.
namespace ScribbleCommon {

constexpr int kActionStrokePoint = 50;
constexpr char kPointMarker[] = "pt list";
// A stored point: two doubles.
constexpr qint64 kPointBytes = 16;

// Finite and within a billion units: anything else is no place on a page.
inline bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) < 1e9 && std::fabs(p.y()) < 1e9;
}

inline void recordStrokePoint(CBaseObject *obj, const QPointF &p, bool first, bool last)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << p << first << last;
    obj->RecordAction(kActionStrokePoint, bytes);
}

// The object looks different: its layer row shows the new look.
inline void announceThumbnail(CBaseObject *obj)
{
    IFramework *framework = GetFramework();
    if (IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr)
        sink->objectPropertyNotice(obj, PN_ROW_THUMBNAIL, QString());
}

// A stroke just finished: its layer row shows it.
inline void announceDrawn(CBaseObject *obj)
{
    IFramework *framework = GetFramework();
    if (IFrameworkNotify *sink = framework ? framework->getNotifySink() : nullptr)
        sink->notify(NC_LAYER_ROW, 0, static_cast<CKVRootObject *>(obj), 0);
    announceThumbnail(obj);
}

} // namespace ScribbleCommon
