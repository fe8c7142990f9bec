#pragma once

#include "framework/KVRootObject.h"

#include <QByteArray>
#include <QDataStream>
#include <QPointF>
#include <QSizeF>

// The attribute through which an SVG object hands out its centre, size and angle.
inline constexpr int kSvgGeometry = 20010;

// Reads an SVG object's centre, size and angle; false (outputs untouched) when the
// object does not answer or its answer is cut short.
inline bool svgCentreSize(CKVRootObject *object, QPointF &centre, QSizeF &size, double &angle)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (!object->GetAttribute(kSvgGeometry, out))
            return false;
    }
    QDataStream in(bytes);
    QPointF c;
    QSizeF s;
    double a = 0;
    in >> c >> s >> a;
    if (in.status() != QDataStream::Ok)
        return false;
    centre = c;
    size = s;
    angle = a;
    return true;
}
