#pragma once

#include "kvobjects/ImageObject.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

// The bytes a picture was last written as or read from: a snapshot of
// unchanged pixels (undo, duplicate) then neither encodes nor decodes again.
struct PixelReference
{
    QByteArray bytes;
    QString documentGuid; // the store a store reference points into; empty for embedded pixels

    void clear()
    {
        bytes.clear();
        documentGuid.clear();
    }
};

struct CImageObject::Private
{
    QImageEx source;          // "original": the pixels as they came, with their extras
    QImage current;           // what effects made of them
    bool currentIsSource = true;
    QString sourceFormat;
    QString sourcePath;
    QVariantMap unknownDetails; // details of a newer writer, written back unchanged
    PixelReference sourceRef;
    PixelReference currentRef;
};

namespace ImagePixels {

// True when a picture of `size` fits within CImageObject::kMaxPixelBytes and
// the picture budget of the document or paste being read (charged here).
bool acceptableSize(const QSize &size);

} // namespace ImagePixels
