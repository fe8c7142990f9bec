#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>
#include <QVector>

#include <cstring>

class QGraphicsObject;

// Original pixels of one touched tile, in image pixels and the target's format.
struct KvTileBackup
{
    QRect rect;
    QImage pixels;
};

// Everything one stroke changed, handed to the target once the stroke ended so
// that it can push a single undo step.
struct KvStrokeRecord
{
    QRect bounds;                   // union of the tiles
    QVector<KvTileBackup> before;   // every touched 64 x 64 tile, clipped to the image
    QString presetName;
    bool erased = false;

    // Writes the original pixels back (undo).
    void restore(QImage &image) const
    {
        for (const KvTileBackup &tile : before)
            writeTile(image, tile);
    }

    // The same tiles with the pixels `image` holds now (what redo writes back).
    QVector<KvTileBackup> capture(const QImage &image) const
    {
        QVector<KvTileBackup> tiles;
        tiles.reserve(before.size());
        for (const KvTileBackup &tile : before)
            tiles.append({tile.rect, image.copy(tile.rect & image.rect())});
        return tiles;
    }

private:
    // Copies one tile into `image` row by row: the tile and the image may be of
    // any size (a tile reaching outside the image is clipped), and QPainter
    // cannot draw into Grayscale8 masks.
    static void writeTile(QImage &image, const KvTileBackup &tile)
    {
        const QRect area = tile.rect & image.rect() & QRect(tile.rect.topLeft(), tile.pixels.size());
        if (area.isEmpty() || image.depth() % 8 != 0)
            return;
        const QImage source = tile.pixels.format() == image.format()
                                  ? tile.pixels
                                  : tile.pixels.convertToFormat(image.format());
        const int bytesPerPixel = image.depth() / 8;
        const int rowBytes = area.width() * bytesPerPixel;
        const QPoint from = area.topLeft() - tile.rect.topLeft();
        for (int y = 0; y < area.height(); ++y) {
            const uchar *src = source.constScanLine(from.y() + y) + from.x() * bytesPerPixel;
            uchar *dst = image.scanLine(area.top() + y) + area.left() * bytesPerPixel;
            std::memcpy(dst, src, size_t(rowBytes));
        }
    }
};

// An object that can receive strokes (image object, pixel mask). The engine
// paints its image in place while it is attached.
class IKvPaintTarget
{
public:
    // Scene, scene transform and lifetime guard of the target.
    virtual QGraphicsObject *paintTargetItem() = 0;
    // The pixels painted in place: Format_ARGB32, Format_ARGB32_Premultiplied or Format_Grayscale8.
    virtual QImage *paintTargetImage() = 0;
    // Image pixel -> item coordinates (size scaling, mirror, flip).
    virtual QTransform paintTargetImageToItem() = 0;
    // Grayscale8 mask of the image's size, 0 = protected; false when nothing is protected.
    virtual bool paintTargetClip(QImage &mask)
    {
        Q_UNUSED(mask)
        return false;
    }
    // Repaint this rectangle of the image.
    virtual void paintTargetChanged(const QRect &imageRect) = 0;
    // A stroke ended: push one undo step.
    virtual void paintTargetStrokeDone(KvStrokeRecord &&record) = 0;
    // The engine let go of the target on its own (another target was attached, shutdown).
    virtual void paintTargetDetached() = 0;

protected:
    ~IKvPaintTarget() = default;
};
