/*
 * Lets the user pick slices over a zoomed page, working on its own list, which starts as the
 * current slice object's slices with none selected. A click is settled in mouseRelease; a dragged
 * rectangle lives in m_ptStart and m_ptLast while m_bDraw is set, and setDraw(false) turns it into
 * a selection. Both hit tests go through mapped, which must keep the same zoom transform as paint.
 * setExportSlice hands the list, selection flags included, to the slice object.
 */
#include "slicing/ExportSliceItem.h"

#include "slicing/SliceHost.h"
#include "slicing/ZoSliceObj.h"
#include "util/KVAppSetting.h"

#include <QPainter>

namespace {

QPen itemPen(const QColor &colour, Qt::PenStyle style, double width)
{
    return QPen(colour, width, style, Qt::SquareCap, Qt::MiterJoin);
}

} // namespace

CExportSliceItem::CExportSliceItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    ISliceHost *host = CZoSliceObj::defaultHost();
    if (CZoSliceObj *slice = host ? host->currentSliceObject() : nullptr) {
        m_listSlice = slice->allSlices();
        // The flags are cleared in this item's list, so the selection on the page itself stays as
        // it was.
        for (CSliceItem &item : m_listSlice)
            item.bSelect = false;
    }
    const QString folder = host ? host->badgeFolder() : QString();
    m_strUserFlagIcon = folder + QStringLiteral("slice_flag_common.svg");
    m_strAutoFlagIcon = folder + QStringLiteral("slice_flag_auto.svg");
}

// Zoom is about the item's centre, so the origin moves by half of the size that scaling takes
// away. In a 1000 wide item at scale 0.5 the origin is 250; a slice at x 100, 200 wide, shows at
// 300, 100 wide.
QRectF CExportSliceItem::mapped(const QRect &r) const
{
    const double s = m_dViewScale;
    const QPointF origin((1 - s) * width() / 2, (1 - s) * height() / 2);
    return QRectF(origin + s * QPointF(r.topLeft()), QSizeF(r.width(), r.height()) * s);
}

void CExportSliceItem::mousePress(double x, double y)
{
    m_ptStart = QPointF(x, y);
    if (m_bDraw)
        update();
}

void CExportSliceItem::mouseMove(double x, double y)
{
    m_ptLast = QPointF(x, y);
    update();
}

void CExportSliceItem::mouseRelease(double x, double y)
{
    // While a rectangle is being dragged the release selects nothing; setDraw(false) does that
    // from the two drag points.
    if (m_bDraw) {
        update();
        return;
    }
    const QPointF p(qRound(x), qRound(y));
    int hit = -1;
    // The first hit in list order wins where slices overlap.
    for (int i = 0; i < m_listSlice.size() && hit < 0; ++i) {
        if (mapped(m_listSlice.at(i).rcSlice).contains(p))
            hit = i;
    }
    // With Shift the hit slice is toggled and the others keep their state, so a Shift-click on
    // empty space changes nothing. A plain click there clears the selection.
    if (m_bShiftKey) {
        if (hit >= 0)
            m_listSlice[hit].bSelect = !m_listSlice.at(hit).bSelect;
    } else {
        for (CSliceItem &item : m_listSlice)
            item.bSelect = false;
        if (hit >= 0)
            m_listSlice[hit].bSelect = true;
    }
    update();
}

void CExportSliceItem::drawRectangle(double x, double y, double w, double h)
{
    m_ptStart = QPointF(x, y);
    m_bDraw = true;
    m_ptLast = QPointF(x + w, y + h);
    update();
}

void CExportSliceItem::setShiftKey(bool press)
{
    m_bShiftKey = press;
}

void CExportSliceItem::setViewScale(double scale)
{
    // The scale must stay above 0 because paint and paintBadge divide by it.
    m_dViewScale = scale > 0 ? scale : 1.0;
    update();
}

void CExportSliceItem::setExportSlice()
{
    ISliceHost *host = CZoSliceObj::defaultHost();
    if (CZoSliceObj *slice = host ? host->currentSliceObject() : nullptr)
        slice->setExportSlices(m_listSlice);
}

// The drag may run up or left, giving a negative width or height; normalized turns that into a
// proper rectangle, which intersects needs.
QRect CExportSliceItem::dragRect() const
{
    const QPointF d = m_ptLast - m_ptStart;
    return QRect(int(m_ptStart.x()), int(m_ptStart.y()), int(d.x()), int(d.y())).normalized();
}

void CExportSliceItem::setDraw(bool draw)
{
    if (!draw) {
        // Selection happens when a running drag ends, and it must come before the points are
        // cleared because dragRect reads them. It replaces the old selection, whatever the Shift
        // state; touching a slice is enough.
        if (m_bDraw) {
            const QRect drag = dragRect();
            for (CSliceItem &item : m_listSlice)
                item.bSelect = mapped(item.rcSlice).intersects(drag);
        }
        m_ptStart = QPointF();
        m_ptLast = QPointF();
        update();
    }
    if (draw != m_bDraw) {
        m_bDraw = draw;
        emit drawChanged();
    }
}

void CExportSliceItem::setAntialias(bool on)
{
    if (on == antialiasing())
        return;
    setAntialiasing(on);
    emit antialiasChanged();
}

void CExportSliceItem::setStartPoint(const QPointF &p)
{
    // No repaint is asked for here; setLastPoint does that once the other corner is known.
    m_ptStart = p;
    emit startPointChanged();
}

void CExportSliceItem::setLastPoint(const QPointF &p)
{
    m_ptLast = p;
    // Setting the moving corner also starts drag mode, so a mouse release that follows leaves the
    // selection to setDraw(false).
    m_bDraw = true;
    emit lastPointChanged();
    update();
}

// Runs under paint's scaled painter. Sizes are divided by the scale so that the badge keeps its
// size on screen: with rw 1 and scale 0.5, bw is 32 page units, shown as 16. It leaves its own pen
// and brush set, so paint sets both again before the next outline.
void CExportSliceItem::paintBadge(QPainter *painter, const CSliceItem &slice, double rw, double rh)
{
    const double s = m_dViewScale;
    const bool user = slice.type == CSliceItem::USER_SLICE;
    const QColor colour = user ? QColor(Qt::blue) : QColor(Qt::gray);
    const QPen outline = itemPen(colour, user ? Qt::SolidLine : Qt::DotLine, 1.0 / s);
    const double bw = 16 * rw / s;
    const double bh = 16 * rh / s;
    const double gap = 1.6 * rw / s;
    const QRectF label(QPointF(slice.rcSlice.topLeft()), QSizeF(bw, bh));
    painter->setPen(outline);
    painter->setBrush(colour);
    painter->drawRect(label);
    painter->drawImage(label, CZoSliceObj::renderLabelText(CZoSliceObj::labelText(slice.index)));

    const QRectF icon(label.right() + gap, label.top(), bw, bh);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(icon);
    const QImage &userIcon = CZoSliceObj::badgePicture(m_strUserFlagIcon);
    if (!userIcon.isNull())
        painter->drawImage(icon, userIcon);
    // Automatic slices get a second, half-width picture after the common one.
    if (!user) {
        const QRectF second(icon.right() + gap, label.top(), 8 * rw / s, bh);
        const QImage &autoIcon = CZoSliceObj::badgePicture(m_strAutoFlagIcon);
        if (!autoIcon.isNull())
            painter->drawImage(second, autoIcon);
    }
}

void CExportSliceItem::paint(QPainter *painter)
{
    const double s = m_dViewScale;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double rw = setting->getObjectWidthRatio();
    const double rh = setting->getObjectHeightRatio();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter->save();
    // Translate comes before scale so that the offset is in item units, matching mapped.
    painter->translate((1 - s) * width() / 2, (1 - s) * height() / 2);
    painter->scale(s, s);
    // Divided by the scale, the pen stays one unit wide at any zoom.
    const double w = 1.0 / s;

    painter->setBrush(Qt::NoBrush);
    painter->setPen(itemPen(Qt::gray, Qt::DotLine, w));
    painter->drawRect(QRectF(0, 0, width(), height()));
    // The passes build up in layers: automatic slices, user slices over them, a pale wash over
    // what is not selected, then the yellow outlines, which nothing later may cover.
    for (const CSliceItem &slice : m_listSlice) {
        if (!slice.visible || slice.type != CSliceItem::AUTO_SLICE)
            continue;
        painter->setBrush(Qt::NoBrush);
        painter->setPen(itemPen(slice.bSelect ? Qt::yellow : Qt::gray, Qt::DotLine, w));
        painter->drawRect(QRectF(slice.rcSlice));
        paintBadge(painter, slice, rw, rh);
    }
    for (const CSliceItem &slice : m_listSlice) {
        if (!slice.visible || slice.type != CSliceItem::USER_SLICE)
            continue;
        painter->setBrush(Qt::NoBrush);
        painter->setPen(itemPen(Qt::blue, Qt::SolidLine, w));
        painter->drawRect(QRectF(slice.rcSlice));
        paintBadge(painter, slice, rw, rh);
    }
    for (const CSliceItem &slice : m_listSlice) {
        if (!slice.visible || slice.bSelect)
            continue;
        const bool user = slice.type == CSliceItem::USER_SLICE;
        painter->setPen(user ? itemPen(Qt::blue, Qt::SolidLine, w) : itemPen(Qt::gray, Qt::DotLine, w));
        // The wash is stronger on automatic slices, 102 of 255 (40%) against 38 (about 15%), so
        // user slices stand out.
        painter->setBrush(QColor(255, 255, 255, user ? 38 : 102));
        painter->drawRect(QRectF(slice.rcSlice));
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(itemPen(Qt::yellow, Qt::SolidLine, w));
    for (const CSliceItem &slice : m_listSlice) {
        if (slice.visible && slice.bSelect)
            painter->drawRect(QRectF(slice.rcSlice));
    }
    // The drag rectangle is in item coordinates, so the zoom transform has to be undone first.
    painter->restore();
    if (m_bDraw && !m_ptStart.isNull() && !m_ptLast.isNull()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(itemPen(Qt::white, Qt::DotLine, 1));
        painter->drawRect(dragRect());
    }
}
