// The base scribble: a freehand stroke drawn point by point, or a trail of
// stamp pictures (subtype 103).

#include "kvobjects/KvObjectRegistry.h"
#include "kvobjects/ScribbleObjects.h"

#include "ScribbleCommon.h"
#include "commands/ScribbleStateCommand.h"

#include <framework/BoundedStream.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/JsonUtil.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

using namespace ScribbleCommon;

// Three subtypes get special handling here: 103 draws pictures instead of a line, 107 cannot be
// moved or selected, and 108 is what an object has until applySubType is called. Other numbers are
// accepted and drawn as a plain stroke.
constexpr int kSubtypeStamp = 103;
constexpr int kSubtypeFixed = 107;
constexpr int kSubtypeDefault = 108;
// A stored picture takes at least its null marker.
constexpr qint64 kMinImageBytes = 4;

CKVRootObject *createBaseScribble(const KvObjectRequest &request)
{
    // A new one is drawn by the press that made it; a stored one is finished.
    auto *obj = new CBaseScribbleObj(-1, request.isNew, nullptr);
    // A negative kind leaves the constructor's subtype 108 in place. Going through applySubType
    // rather than setting the field matters, because 103 also needs its stamp track.
    if (request.kind >= 0)
        obj->applySubType(request.kind);
    return obj;
}

const KvObjectRegistration baseScribbleRegistration(OT_BASE_SCRIBBLE, &createBaseScribble);

} // namespace

CBaseScribbleObj::CBaseScribbleObj(int kind, bool isNew, QGraphicsItem *parent)
    : CBaseObject(kind, isNew, parent)
{
    setObjectType(OT_BASE_SCRIBBLE);
    // Both units stay 1 when there is no framework, which gives a margin of 10 on each side. Units
    // of 2 and 3 would give a rectangle from (-20, -30) to (20, 30).
    int a = 1;
    int b = 1;
    if (IFramework *framework = GetFramework())
        framework->getScribbleMarginUnits(a, b);
    m_outerMarginRect = QRectF(QPointF(-10 * a, -10 * b), QPointF(10 * a, 10 * b));
    m_nSubType = kSubtypeDefault;
    m_actionIds.removeAll(2001);
    m_actionIds.removeAll(2002);
    m_actionIds.removeAll(2003);
}

// The leading :: picks the free function that takes a list; without it the name would resolve to
// the member clearPointList. Only the reference points are released here, while m_pointList is
// left to the base.
CBaseScribbleObj::~CBaseScribbleObj()
{
    ::clearPointList(m_refPoints);
}

QString CBaseScribbleObj::getObjName() const
{
    return QStringLiteral("base Scribble Object");
}

// The pen is centred on the line, so half its width falls outside the object rectangle. A pen 6
// wide adds 3 on each side; without this the edge of the stroke would be left behind on repaint.
QRectF CBaseScribbleObj::boundingRect() const
{
    const qreal half = m_pen.widthF() / 2;
    return CBaseObject::boundingRect().adjusted(-half, -half, half, half);
}

// Hands out copies, so the result stays valid after clearPoints has emptied the object's own list.
QList<QPointF> CBaseScribbleObj::trackedPoints() const
{
    QList<QPointF> points;
    for (const QPointF *p : m_pointList)
        points.append(*p);
    return points;
}

// The track is made once, on the first change to 103, and is kept if the subtype changes later.
// Pictures may have been set before that, so a size already known is passed on to the new track.
// An unset QSize is invalid, whereas 0 x 0 counts as valid.
void CBaseScribbleObj::applySubType(int subType)
{
    m_nSubType = subType;
    if (subType == kSubtypeStamp && !m_stampTrack) {
        m_stampTrack = std::make_unique<CStampTrack>();
        if (m_stampSize.isValid())
            m_stampTrack->setStampSize(m_stampSize);
    }
    if (subType == kSubtypeFixed) {
        setFlag(QGraphicsItem::ItemIsMovable, false);
        setFlag(QGraphicsItem::ItemIsSelectable, false);
    }
}

// The pictures are shuffled once, when they are set, and not at each draw, so a repaint shows the
// same sequence. save writes the list in this shuffled order.
void CBaseScribbleObj::setStampImages(const QList<QImage> &images)
{
    m_stampImages.clear();
    for (int index : randomIndexPermutation(images.size()))
        m_stampImages.append(images.at(index));
    // Width and height are taken separately, so the stamp cell fits each picture: 40 x 20 and 30 x
    // 50 give a cell of 40 x 50 and update margins of 20 and 25. An empty list gives 0 x 0.
    int w = 0;
    int h = 0;
    for (const QImage &image : m_stampImages) {
        w = std::max(w, image.width());
        h = std::max(h, image.height());
    }
    m_stampSize = QSize(w, h);
    m_updateMarginX = w / 2;
    m_updateMarginY = h / 2;
    if (m_stampTrack)
        m_stampTrack->setStampSize(QSize(w, h));
}

bool CBaseScribbleObj::addTrackingPoint(int x, int y)
{
    // An empty point list marks the start of a new stroke, so anything left in the polygon from an
    // earlier one is dropped first.
    if (m_pointList.isEmpty())
        m_strokePolygon.clear();
    const bool taken = CBaseObject::addTrackingPoint(x, y);
    if (m_stampTrack)
        m_stampTrack->addPoint(QPointF(x, y));
    // A point the base refused (a repeat) stays out of the polygon too, so the
    // stroke as drawn and as reloaded are the same.
    if (taken)
        m_strokePolygon.append(QPointF(x, y));
    return taken;
}

// The base list, the polygon and the stamp track are filled together by addTrackingPoint, so they
// have to be emptied together. Otherwise the next stroke would mix old and new points.
void CBaseScribbleObj::clearPoints()
{
    CBaseObject::clearPointList();
    m_strokePolygon.clear();
    if (m_stampTrack)
        m_stampTrack->clear();
}

// Shifts the stroke so that its bounds, widened by half a stamp on each side, start at (0, 0).
// Points (-30, 10) and (50, 40) with a 20 x 20 stamp have widened bounds starting at (-40, 0).
// They become (10, 10) and (90, 40), and the object rectangle becomes 100 x 50.
void CBaseScribbleObj::normalizePoints()
{
    const int halfW = m_stampSize.isValid() ? m_stampSize.width() / 2 : 0;
    const int halfH = m_stampSize.isValid() ? m_stampSize.height() / 2 : 0;
    const QRectF bounds = m_strokePolygon.boundingRect().adjusted(-halfW, -halfH, halfW, halfH);
    const int ox = int(bounds.left());
    const int oy = int(bounds.top());
    // While the stroke is being drawn the item moves by the same offset that is taken off the
    // points, so the line stays where the user drew it. A finished object keeps its position, as
    // when setSize calls this.
    if (!m_bCreateFinished)
        moveBy(ox, oy);
    // The copy is needed because clearPoints empties m_strokePolygon before the loop reads the
    // points back.
    const QPolygonF old = m_strokePolygon;
    clearPoints();
    m_origin = QPointF(ox, oy);
    for (const QPointF &p : old)
        addTrackingPoint(int(p.x() - ox), int(p.y() - oy));
    const QRectF added = m_strokePolygon.boundingRect();
    const int stampW = m_stampSize.isValid() ? m_stampSize.width() : 0;
    const int stampH = m_stampSize.isValid() ? m_stampSize.height() : 0;
    // Qt must be told before m_objRect changes, since boundingRect depends on it and the scene
    // index still holds the old area.
    prepareGeometryChange();
    m_objRect = QRectF(0, 0, added.width() + stampW, added.height() + stampH);
    rebuildStampPath();
}

void CBaseScribbleObj::rebuildStampPath()
{
    if (!m_stampTrack)
        return;
    // With winding fill, overlapping stamp rectangles stay one filled area. The default odd-even
    // rule would cut holes where two of them overlap.
    m_outlinePath = QPainterPath();
    m_outlinePath.setFillRule(Qt::WindingFill);
    m_stampTrack->addStampRects(&m_outlinePath, m_stampSize.isValid() ? m_stampSize : QSize(0, 0),
                                m_objRect, m_bMirror, m_bFlip);
}

void CBaseScribbleObj::drawStroke(QPainter *painter, bool antialias)
{
    if (!painter)
        return;
    // Stamps need neither pen nor brush, so this branch leaves before the painter's state is
    // touched.
    if (m_nSubType == kSubtypeStamp) {
        if (m_stampTrack)
            m_stampTrack->drawStamps(painter, m_stampImages);
        return;
    }
    if (antialias)
        painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(m_pen);
    painter->setBrush(m_fillProp.createBrushByProp(false, m_objRect));
    if (!m_pointList.isEmpty())
        painter->drawPolyline(m_strokePolygon);
}

void CBaseScribbleObj::OnQPainterDraw(QPainter *painter)
{
    drawStroke(painter, true);
}

// Subtype 107 only gets its flag set; it is neither normalized nor passed to the base. For the
// others a second call does nothing, so the points are not shifted twice.
void CBaseScribbleObj::onCreateFinished(bool finished)
{
    if (m_nSubType == kSubtypeFixed) {
        m_bCreateFinished = true;
        return;
    }
    if (m_bCreateFinished)
        return;
    // This runs while m_bCreateFinished is still false, which is what lets normalizePoints move
    // the item.
    normalizePoints();
    updateAfterObjRectChanged(this, true);
    // The reference size and points are taken after normalizing, because setSize scales from them
    // and expects coordinates that start at the object's own corner.
    m_refSize = m_objRect.size();
    copyPointList(m_refPoints, m_pointList);
    CBaseObject::onCreateFinished(finished);
}

bool CBaseScribbleObj::canDo(int op)
{
    if (op == 33)
        return m_nSubType != kSubtypeFixed;
    if (op == 50)
        return true;
    return CBaseObject::canDo(op);
}

// The object deletes itself, so it must have been created with new, and the caller's pointer is
// dead afterwards.
void CBaseScribbleObj::Release()
{
    delete this;
}

void CBaseScribbleObj::setMirror(bool mirror, bool undo)
{
    // The base call comes first because rebuildStampPath reads the mirror and flip flags when it
    // lays out the stamp rectangles.
    CBaseObject::setMirror(mirror, undo);
    rebuildStampPath();
}

void CBaseScribbleObj::setFlip(bool flip, bool undo)
{
    CBaseObject::setFlip(flip, undo);
    rebuildStampPath();
}

// Scales from the reference points and not from the current ones, so rounding to whole numbers
// does not build up over repeated resizes. A stroke with fewer than two reference points, or a
// size that is not finite, leaves the object unchanged.
void CBaseScribbleObj::setSize(const QSizeF &size, bool undo, bool notify)
{
    if (m_refPoints.size() < 2 || !finitePoint(QPointF(size.width(), size.height())))
        return;
    // The state has to be recorded before the first change; it is paired with the new state when
    // the command is pushed at the end.
    const QByteArray before = undo ? ScribbleStateCommand::record(this) : QByteArray();
    const bool stamp = m_nSubType == kSubtypeStamp && m_stampSize.isValid();
    const QSize minimum = stamp ? m_stampSize : QSize(0, 0);
    const QSizeF target(std::max(size.width(), qreal(minimum.width())),
                        std::max(size.height(), qreal(minimum.height())));
    // Stamps keep their size, so only the room between them is scaled. With a reference size of
    // 100 x 50, a 20 x 20 stamp and a target of 180 x 80, cx is 80 and cy is 30, so both factors
    // are 2. Point (90, 40) then goes to (180, 80).
    int cx = int(m_refSize.width() - minimum.width());
    // For stamps the divisor is held to at least a tenth of the stamp size, so a nearly flat track
    // does not get an enormous factor.
    cx = std::max(cx, minimum.width() / 10);
    int cy = int(m_refSize.height() - minimum.height());
    cy = std::max(cy, minimum.height() / 10);
    // A stroke that is a dot along one axis keeps that axis.
    const double fx = cx > 0 ? (target.width() - minimum.width()) / cx : 1.0;
    const double fy = cy > 0 ? (target.height() - minimum.height()) / cy : 1.0;
    clearPoints();
    for (const QPointF *p : qAsConst(m_refPoints))
        addTrackingPoint(int(p->x() * fx), int(p->y() * fy));
    normalizePoints();
    // The base is told not to record undo, since the one command pushed below covers the whole
    // resize.
    CBaseObject::setSize(target, false, notify);
    if (undo)
        ScribbleStateCommand::push(this, before, "IDS_COMMAND_RESIZE");
}

bool CBaseScribbleObj::GetSpecialProperty(int id, QDataStream &stream)
{
    if (id == 2200) {
        // The device is rewound first, so the answer is written at the start, whatever the stream
        // held or wherever it stood.
        if (stream.device())
            stream.device()->seek(0);
        stream << false;
        return true;
    }
    return CBaseObject::GetSpecialProperty(id, stream);
}

bool CBaseScribbleObj::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id == SP_STAMP_IMAGES) {
        quint32 count = 0;
        stream >> count;
        // The count is checked against both the fixed limit and the bytes left, so a damaged
        // number cannot start a long loop. All pictures are read into a local list first; a
        // failure halfway leaves the current stamps untouched.
        if (stream.status() != QDataStream::Ok || count > quint32(kMaxStampImages)
            || !BoundedStream::checkCount(stream, count, kMinImageBytes))
            return false;
        QList<QImage> images;
        for (quint32 i = 0; i < count; ++i) {
            QImage image;
            if (!BoundedStream::readImage(stream, image))
                return false;
            if (!image.isNull())
                images.append(image);
        }
        setStampImages(images);
        return false;
    }
    if (id == 501) {
        qint32 subType = 0;
        stream >> subType;
        // A negative number becomes 100, which has no special handling here and so draws as a
        // plain stroke.
        applySubType(subType < 0 ? 100 : subType);
        return false;
    }
    return CBaseObject::SetSpecialProperty(id, stream, flag);
}

void CBaseScribbleObj::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_bCreateFinished) {
        CBaseObject::mousePressEvent(event);
        return;
    }
    // The stroke begins at the item's own origin. Later points are scene positions minus getPos(),
    // so they are relative to this one.
    addTrackingPoint(0, 0);
    m_lastPoint = QPoint(0, 0);
    recordStrokePoint(this, QPointF(0, 0), true, false);
}

void CBaseScribbleObj::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_bCreateFinished || !event) {
        CBaseObject::mouseMoveEvent(event);
        return;
    }
    const QPointF at = event->scenePos() - getPos();
    // Converting NaN or infinity to int is undefined, so such a position is dropped before the
    // casts below.
    if (!finitePoint(at))
        return;
    const int x = int(at.x());
    const int y = int(at.y());
    addTrackingPoint(x, y);
    recordStrokePoint(this, QPointF(x, y), false, false);
    // The repaint area must cover half a stamp around the new segment, and at least 30. Going from
    // (10, 10) to (4, 30) with a margin of 30 repaints (-26, -20) to (40, 60). Without
    // normalized() a move to the left or upwards would give a rectangle of negative size.
    const int margin = std::max(std::max(m_updateMarginX, m_updateMarginY), 30);
    const QRectF dirty = QRectF(QPointF(m_lastPoint), QPointF(x, y)).normalized().adjusted(-margin, -margin,
                                                                                          margin, margin);
    QGraphicsTextItem::update(dirty);
    m_lastPoint = QPoint(x, y);
}

void CBaseScribbleObj::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_bCreateFinished || !event) {
        CBaseObject::mouseReleaseEvent(event);
        return;
    }
    QPointF at = event->scenePos() - getPos();
    // A release must still end the stroke, so an unusable position falls back to the last good
    // point instead of returning as the move handler does.
    if (!finitePoint(at))
        at = QPointF(m_lastPoint);
    int x = int(at.x());
    int y = int(at.y());
    // A click without a drag would give the stamp track no length. Pressing at (0, 0) and
    // releasing at (3, -2) therefore ends at (10, 10), while a release at (12, 0) is far enough
    // away to be kept.
    if (m_nSubType == kSubtypeStamp && m_pointList.size() == 1) {
        const QPointF p = *m_pointList.constFirst();
        if (std::abs(x - int(p.x())) < 10 && std::abs(y - int(p.y())) < 10) {
            x = int(p.x()) + 10;
            y = int(p.y()) + 10;
        }
    }
    addTrackingPoint(x, y);
    // The point is recorded before onCreateFinished, which shifts the coordinates and moves the
    // item; afterwards x and y would no longer match the points recorded earlier.
    recordStrokePoint(this, QPointF(x, y), false, true);
    onCreateFinished(true);
    CBaseObject::update();
    announceDrawn(this);
}

void CBaseScribbleObj::regenRegionShape(QGraphicsItem *item)
{
    m_shapePath = QPainterPath();
    m_shapePath.setFillRule(Qt::WindingFill);
    // A selected object can be grabbed anywhere in its rectangle, an unselected one only on its
    // stamps or near its line.
    if (isSelected()) {
        m_shapePath.addRect(m_objRect);
    } else if (m_nSubType == kSubtypeStamp) {
        m_shapePath.addPath(m_outlinePath);
    } else {
        QPainterPathStroker stroker;
        // The extra 10 makes thin lines easier to hit: a pen of 2 reacts within 6 on either side
        // of the line.
        stroker.setWidth(m_pen.widthF() + 10);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        QPainterPath stroke;
        stroke.addPolygon(m_strokePolygon);
        m_shapePath.addPath(stroker.createStroke(m_outlinePath.isEmpty() ? stroke : m_outlinePath));
    }
    CBaseObject::regenRegionShape(item);
}

// load reads the fields in this same order, so a change here needs the same change there. The
// pictures are written only for subtype 103, and load decides by the stored subtype whether to
// expect them.
bool CBaseScribbleObj::save(QDataStream &stream)
{
    if (!SaveBaseData(stream, this))
        return false;
    stream << qint32(m_nSubType);
    stream << kPointMarker;
    stream << qint32(m_pointList.size());
    for (const QPointF *p : qAsConst(m_pointList))
        stream << *p;
    if (m_nSubType == kSubtypeStamp) {
        stream << qint32(m_stampImages.size());
        for (const QImage &image : qAsConst(m_stampImages))
            stream << image;
    }
    // A QDataStream keeps its first error, so this one check covers all the writes above.
    return stream.status() == QDataStream::Ok;
}

// Shared end of both loaders. It repeats the steps of onCreateFinished, which would return at once
// for an object already flagged as finished. Subtype and stamp size must be set before, because
// normalizePoints uses them.
void CBaseScribbleObj::finishFromPoints(const QList<QPointF> &points)
{
    clearPoints();
    for (const QPointF &p : points)
        addTrackingPoint(int(p.x()), int(p.y()));
    normalizePoints();
    updateAfterObjRectChanged(this, true);
    m_refSize = m_objRect.size();
    copyPointList(m_refPoints, m_pointList);
    // A loaded stroke is finished (the framework's flag says so).
    CBaseObject::onCreateFinished(true);
    setAfterLoad(true);
}

bool CBaseScribbleObj::load(QDataStream &stream)
{
    if (!LoadBaseData(stream, this))
        return false;
    qint32 subType = 0;
    stream >> subType;
    QByteArray marker;
    if (stream.status() != QDataStream::Ok || !BoundedStream::readBytes(stream, marker))
        return false;
    qint32 count = 0;
    stream >> count;
    // The count is compared with the bytes left before reserve, so a damaged file cannot ask for a
    // huge allocation.
    if (stream.status() != QDataStream::Ok || count < 0 || !BoundedStream::checkCount(stream, quint64(count), kPointBytes))
        return false;
    QList<QPointF> points;
    points.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        QPointF p;
        stream >> p;
        if (!finitePoint(p))
            return false;
        points.append(p);
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    QList<QImage> images;
    if (subType == kSubtypeStamp) {
        qint32 imageCount = 0;
        stream >> imageCount;
        if (stream.status() != QDataStream::Ok || imageCount < 0 || imageCount > kMaxStampImages
            || !BoundedStream::checkCount(stream, quint64(imageCount), kMinImageBytes))
            return false;
        for (qint32 i = 0; i < imageCount; ++i) {
            QImage image;
            if (!BoundedStream::readImage(stream, image))
                return false;
            if (!image.isNull())
                images.append(image);
        }
    }
    // The points and pictures have been read completely by now. A failure above returns before the
    // stroke, subtype or stamps are changed, though the base data has already been loaded.
    applySubType(subType);
    if (subType == kSubtypeStamp) {
        // Stored pictures keep their stored order.
        setStampImages(QList<QImage>());
        m_stampImages = images;
        // Assigning the list directly goes around setStampImages, so the cell size and margins are
        // worked out again by the same rule.
        int w = 0;
        int h = 0;
        for (const QImage &image : qAsConst(images)) {
            w = std::max(w, image.width());
            h = std::max(h, image.height());
        }
        m_stampSize = QSize(w, h);
        m_updateMarginX = w / 2;
        m_updateMarginY = h / 2;
        if (m_stampTrack)
            m_stampTrack->setStampSize(QSize(w, h));
    }
    finishFromPoints(points);
    return true;
}

bool CBaseScribbleObj::saveJson(QJsonObject &json)
{
    if (!SaveJsonBaseData(json))
        return false;
    json.insert(QStringLiteral("SubType"), m_nSubType);
    json.insert(QStringLiteral("Pt_Count"), m_pointList.size());
    QJsonArray list;
    IJsonUtil *util = GetJsonUtil();
    // Without the JSON helper an empty object takes the point's place, so the list length still
    // agrees with Pt_Count.
    for (const QPointF *p : qAsConst(m_pointList))
        list.append(util ? util->variantToJson(QVariant(*p)) : QJsonObject());
    json.insert(QStringLiteral("Pt_List"), list);
    if (m_nSubType == kSubtypeStamp) {
        IFramework *framework = GetFramework();
        IDocument *doc = framework ? framework->getCurrentDocument() : nullptr;
        if (doc)
            doc->exchangeImages(json, m_stampImages, QStringLiteral("image_stamps"), true);
    }
    return true;
}

bool CBaseScribbleObj::loadJson(const QJsonObject &json)
{
    if (!LoadJsonBaseData(json))
        return false;
    // A missing SubType reads as 0, which is handled as a plain stroke.
    applySubType(json.value(QStringLiteral("SubType")).toInt());
    const QJsonArray list = json.value(QStringLiteral("Pt_List")).toArray();
    // The count is bounded by the entries really there.
    const int count = std::min(json.value(QStringLiteral("Pt_Count")).toInt(), list.size());
    if (m_nSubType == kSubtypeStamp) {
        IFramework *framework = GetFramework();
        IDocument *doc = framework ? framework->getCurrentDocument() : nullptr;
        // exchangeImages is given an object it may write to, so it works on a copy of the const
        // input.
        QJsonObject copy = json;
        QList<QImage> images;
        if (doc && doc->exchangeImages(copy, images, QStringLiteral("image_stamps"), false))
            m_stampImages = images.mid(0, kMaxStampImages);
    }
    IJsonUtil *util = GetJsonUtil();
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const QVariant value = util ? util->jsonToVariant(list.at(i).toObject()) : QVariant();
        const QPointF p = value.canConvert<QPointF>() ? value.toPointF() : QPointF();
        // An entry that is no usable point becomes (0, 0) and loading goes on, unlike the binary
        // loader, which gives up.
        points.append(finitePoint(p) ? p : QPointF());
    }
    finishFromPoints(points);
    return true;
}
