#pragma once

#include "framework/FrameworkGlobal.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>

class QImage;

// Conversions between QVariant and JSON, and content keys of images. Stateless;
// every operation may run on any thread.
class IJsonUtil
{
public:
    // Typed form {"t": type name, "v": value}. Type names: "point", "pointf",
    // "size", "sizef" ([w, h]), "rect", "rectf" ([x, y, w, h]), "color"
    // ("#aarrggbb", "" for an invalid colour), "string", "int", "double", "bool",
    // "list", "map", "bytes" (Base64), "image" (Base64 PNG). A value of any other
    // type gives an empty object.
    virtual QJsonObject variantToJson(const QVariant &value) const = 0;
    // The inverse; an unknown or malformed form gives an invalid QVariant.
    virtual QVariant jsonToVariant(const QJsonObject &json) const = 0;
    // Lower-case hex SHA-1 over width, height, format (int32 big-endian) and each
    // scan line's visible bytes: equal pixels give equal keys, 40 characters,
    // safe as a file name; "" for a null image.
    virtual QString getImageKey(const QImage &image) const = 0;

    QString imageKey(const QImage &image) const { return getImageKey(image); }
    QString getImageName(const QImage &image) const { return getImageKey(image); }

protected:
    ~IJsonUtil() = default;
};

FRAMEWORK_EXPORT IJsonUtil *GetJsonUtil();
