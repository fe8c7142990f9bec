#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>

// What a thumbnail address of the effect and filter lists asks of the
// selected picture: "effect?effectid=<name>&key=value&..." turned into the
// short form of the image-effect command, with the property and the size to
// ask for.
struct EffectThumbnailRequest
{
    bool valid = false;
    int propertyId = 0;
    QByteArray bytes;
    QSize size;
};

// colourEffects: the colour-tinted effects (blur with a colour, HSL) are on;
// pageSize: the size of the picture's page (the contrast thumbnail uses it).
// An address that does not start with "effect" or names no effect of the
// table answers an invalid request.
EffectThumbnailRequest effectThumbnailRequest(const QString &id, bool colourEffects, const QSizeF &pageSize);
