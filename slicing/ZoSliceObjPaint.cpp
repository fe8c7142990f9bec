// The slice object's painting: the outlines of all slices, a numbered label
// with badges at each slice's corner, the handles of the selected user slice
// while the slice tool is on, and the drag and resize feedback that the
// pointer handlers computed. Painting changes nothing.

#include "slicing/ZoSliceObj.h"

#include "slicing/SliceHost.h"

#include <framework/IFramework.h>

#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kPaintHandleColour(QStringLiteral("#945F3D"));

// The callers below pass 1 / zoom as the width, so an outline keeps its thickness on screen while
// the page is scaled.
QPen paintPen(const QColor &colour, Qt::PenStyle style, double width)
{
    QPen pen(colour, width, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Badge pictures by file, drawn once at a size that stays sharp on screen.
const QImage &paintBadge(const QString &path)
{
    // The returned reference points into the cache. Use it before the next call with another path,
    // because an insert may move the entries of a QHash, depending on the Qt version;
    // drawSliceLabel finishes with one badge before it asks for the next.
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QImageReader reader(path);
        reader.setScaledSize(QSize(32, 32));
        // A failed read is cached as well: the null image stays under its path, so the file is not
        // tried again on each paint, and the caller has to test isNull() before drawing.
        it = cache.insert(path, reader.read());
    }
    return it.value();
}

// Label pictures by text: the numbers repeat on every paint.
const QImage &paintLabel(const QString &text)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(text);
    if (it == cache.end())
        it = cache.insert(text, CZoSliceObj::renderLabelText(text));
    return it.value();
}

} // namespace

const QImage &CZoSliceObj::badgePicture(const QString &path)
{
    return paintBadge(path);
}

QString CZoSliceObj::labelText(int index)
{
    // The index counts from 0 and the label from 1, with at least two digits: 0 gives "01", 9
    // gives "10" and 99 gives "100".
    return QString::asprintf("%02d", index + 1);
}

QImage CZoSliceObj::renderLabelText(const QString &text)
{
    // The picture has a fixed size in pixels whatever the zoom; drawSliceLabel scales it into the
    // number box. That is why the text alone is enough as the cache key.
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setWeight(75);
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine));
    painter.setBrush(Qt::transparent);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    // The painter has to let go of the image before the image is handed out.
    painter.end();
    return image;
}

void CZoSliceObj::buildHandlePath(const QRect &rect, QPainterPath &path, double scale) const
{
    // Half the side of a handle in page units. Dividing by the zoom keeps handles the same size on
    // screen: at zoom 2 and scale 1, h is 1, so a square is 2 units wide and covers 4 on screen.
    const double h = (2.0 / currentZoom()) * scale;
    const double x0 = rect.left();
    const double y0 = rect.top();
    const double w = rect.width();
    const double h0 = rect.height();
    // Four corners and four edge midpoints. The far edges are taken as left + width, not
    // QRect::right(), which is one less: a slice at 10 with width 100 has its right handles
    // centred on 110, not 109.
    const QPointF centres[] = {{x0, y0},          {x0 + w / 2, y0},      {x0 + w, y0},
                               {x0, y0 + h0 / 2}, {x0 + w, y0 + h0 / 2}, {x0, y0 + h0},
                               {x0 + w / 2, y0 + h0}, {x0 + w, y0 + h0}};
    for (const QPointF &c : centres) {
        QPainterPath square;
        square.addRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
        // Adding painter paths unites them, so squares that overlap on a very small slice merge
        // into one shape. The result is added to whatever the caller's path already holds.
        path = path + square;
    }
}

void CZoSliceObj::drawSliceLabel(QPainter *painter, const CSliceItem &slice)
{
    // Without a host the label is still drawn as long as a framework exists, then with a width
    // ratio of 1 and an empty badge folder.
    ISliceHost *h = host();
    if (!h && !GetFramework())
        return;
    const double z = currentZoom();
    const double r = h ? h->objectWidthRatio() : 1.0;
    painter->save();
    painter->setPen(paintPen(Qt::gray, Qt::DotLine, 1.0 / z));
    painter->setBrush(Qt::NoBrush);
    // Sizes are in page units and shrink as the zoom grows. At zoom 2 and ratio 1 the boxes are 8
    // wide, the gap is 0.8 and the second badge is 4 wide but still 8 high.
    const double m = 16.0 * r / z;
    const double g = 1.6 * r / z;
    const double n = 8.0 * r / z;
    const QPointF corner = slice.rcSlice.topLeft();
    const QRectF numberBox(corner.x(), corner.y(), m, m);
    const QRectF firstBadge(numberBox.left() + m + g, corner.y(), m, m);
    const QRectF secondBadge(firstBadge.left() + m + g, corner.y(), n, m);
    // A slice of neither type keeps the grey dotted pen and the empty brush set above.
    if (slice.type == CSliceItem::AUTO_SLICE) {
        painter->setPen(paintPen(Qt::gray, Qt::DotLine, 1.0 / z));
        painter->setBrush(QColor(QStringLiteral("gray")));
    } else if (slice.type == CSliceItem::USER_SLICE) {
        painter->setPen(paintPen(Qt::blue, Qt::SolidLine, 1.0 / z));
        painter->setBrush(QColor(QStringLiteral("blue")));
    }
    // The filled box has to come before the number, which is white on a transparent ground and
    // would otherwise be covered.
    painter->drawRect(numberBox);
    painter->drawImage(numberBox, paintLabel(labelText(slice.index)));
    const QString folder = h ? h->badgeFolder() : QString();
    painter->drawRect(firstBadge);
    const QImage &common = paintBadge(folder + QStringLiteral("slice_flag_common.svg"));
    if (!common.isNull())
        painter->drawImage(firstBadge, common);
    if (slice.type == CSliceItem::AUTO_SLICE) {
        painter->drawRect(secondBadge);
        const QImage &automatic = paintBadge(folder + QStringLiteral("slice_flag_auto.svg"));
        if (!automatic.isNull())
            painter->drawImage(secondBadge, automatic);
    }
    painter->restore();
}

// Later steps cover earlier ones: page outline, automatic slices, user slices, then the selected
// slices with their handles, and the pointer feedback last. The feedback does not depend on the
// slices being visible.
void CZoSliceObj::OnQPainterDraw(QPainter *painter)
{
    const double z = currentZoom();
    const double w = 1.0 / z;
    painter->save();
    const QSizeF size = objectSize();
    if (m_bAllSliceVisible && m_bAutoSliceVisible) {
        painter->setPen(paintPen(Qt::gray, Qt::DotLine, w));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(0, 0, size.width(), size.height()));
    }
    painter->setBrush(Qt::NoBrush);
    const bool tool = sliceToolActive();
    // While a divide preview is on, its list replaces the real one in every pass below, so the two
    // are not mixed.
    const SliceList slices = m_bDividePreview ? m_listDivideSlice : m_listAllSlice;

    if (m_bAllSliceVisible) {
        if (m_bAutoSliceVisible) {
            for (const CSliceItem &s : slices) {
                if (!s.visible || s.type != CSliceItem::AUTO_SLICE)
                    continue;
                // A selected automatic slice is yellow whether or not the slice tool is on; a user
                // slice below turns yellow only with the tool.
                painter->setPen(paintPen(s.bSelect ? Qt::yellow : Qt::gray, Qt::DotLine, w));
                painter->drawRect(QRectF(s.rcSlice));
                drawSliceLabel(painter, s);
            }
        }
        for (const CSliceItem &s : slices) {
            if (!s.visible || s.type != CSliceItem::USER_SLICE)
                continue;
            painter->setPen(paintPen(s.bSelect && tool ? Qt::yellow : Qt::blue, Qt::SolidLine, w));
            painter->drawRect(QRectF(s.rcSlice));
            drawSliceLabel(painter, s);
        }
        // A pass of its own, so that no neighbour's outline or label drawn in the loop above can
        // cover a selected slice's outline and handles.
        if (tool) {
            for (const CSliceItem &s : slices) {
                if (!s.visible || s.type != CSliceItem::USER_SLICE || !s.bSelect)
                    continue;
                painter->setPen(paintPen(Qt::yellow, Qt::SolidLine, w));
                painter->drawRect(QRectF(s.rcSlice));
                QPainterPath path;
                path.setFillRule(Qt::WindingFill);
                buildHandlePath(s.rcSlice, path, 1.0);
                // The inner save and restore bring back the empty brush. Without them the next
                // selected slice's rectangle would be filled with the handle colour.
                painter->save();
                painter->setPen(paintPen(kPaintHandleColour, Qt::SolidLine, w));
                painter->setBrush(kPaintHandleColour);
                painter->drawPath(path);
                painter->restore();
            }
        }
    }

    if (m_bMoving && !m_bResizing) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(paintPen(Qt::magenta, Qt::SolidLine, w));
        for (const QLine &line : m_listSnapLine) {
            // A line whose two ends coincide is null and has nothing to show.
            if (!line.isNull())
                painter->drawLine(line);
        }
        if (!m_rcDragPreview.isNull()) {
            painter->setPen(paintPen(Qt::blue, Qt::DotLine, w));
            painter->drawRect(QRectF(m_rcDragPreview));
        }
    }
    if (m_bResizing && !m_rcResizePreview.isNull()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(paintPen(Qt::blue, Qt::DotLine, w));
        painter->drawRect(QRectF(m_rcResizePreview));
    }
    painter->restore();
}
