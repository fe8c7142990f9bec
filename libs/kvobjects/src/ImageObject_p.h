#pragma once

#include "kvobjects/ImageObject.h"

#include "ImageObjectEffects.h"
#include "ImageObjectWarp.h"

#include <framework/DocumentPictures.h>

#include <QByteArray>
#include <QPointer>
#include <QImage>
#include <QString>
#include <QVariantMap>

// The bytes a picture was last written as or read from: a snapshot of
// unchanged pixels (undo, duplicate) then neither encodes nor decodes again.
struct PixelReference
{
    QByteArray bytes;
    QString documentGuid; // the image store (its id) a store reference points into; empty for embedded pixels

    void clear()
    {
        bytes.clear();
        documentGuid.clear();
    }
};

// Pixels of the document's image store that are not here yet (decoded in the
// background) or turned out damaged when they were decoded.
struct AwaitedPixels
{
    QString key;          // the store key waited for; empty once resolved
    QSize size;           // from the picture's header
    bool damaged = false; // did not decode: drawn hatched, its reference written back unchanged

    bool waiting() const { return !key.isEmpty(); }
    bool standsIn() const { return waiting() || damaged; }
};

struct CImageObject::Private final : IPictureReceiver
{
    explicit Private(CImageObject *owner) : q(owner) {}

    void pictureArrived(const QString &key, const QImage &image, bool damaged) override;
    bool waiting() const { return sourceWait.waiting() || currentWait.waiting(); }
    // What the object shows: the source or the current pixels' state.
    const AwaitedPixels &shownWait() const { return currentIsSource ? sourceWait : currentWait; }
    QSize shownSize() const
    {
        const AwaitedPixels &wait = shownWait();
        return wait.standsIn() ? wait.size : current.size();
    }

    CImageObject *q;
    QImageEx source;          // "original": the pixels as they came, with their extras
    QImage current;           // what effects made of them
    bool currentIsSource = true;
    QString sourceFormat;
    QString sourcePath;
    QVariantMap unknownDetails; // details of a newer writer, written back unchanged
    PixelReference sourceRef;
    PixelReference currentRef;
    AwaitedPixels sourceWait;
    AwaitedPixels currentWait;   // only while the current pixels are not the source
    QPointer<CDocumentPictures> pictures; // where this object waits for pixels
    QByteArray sourcePng;        // the PNG file the source pixels were read from unchanged
    ImageEffectState effects;
    PerspectiveWarpState perspective;
    FreeWarpState freeWarp;

    // Painting: the part of the item a view asks for (null: all of it), and
    // whether the object is going away (a stroke then leaves no undo step).
    void drawShown(QPainter *painter, const QImage &image, const QRectF &objRect, bool mirror, bool flip) const;
    void leavePainter();
    QRectF exposed;
    bool dying = false;
};

namespace ImagePixels {

// True when a picture of `size` fits within CImageObject::kMaxPixelBytes and
// the picture budget of the document or paste being read (charged here).
bool acceptableSize(const QSize &size);
// After a stroke, a committed effect, or their undo or redo: the layer row,
// the page's thumbnails and the navigator show the new pixels (GUI thread).
void announceChanged(CImageObject *obj);

} // namespace ImagePixels
