// CSVGObj: the framework object around an SVG drawing.

#include "svgobj/SVGObj.h"

#include "svgobj/SVGBase.h"
#include "svgobj/SvgNode.h"
#include "svgobj/SvgSnapshotCmd.h"

#include <framework/UndoRedo.h>

#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>
#include <QJsonObject>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Lower limit for each side in setSize; a request of 3 by 50 becomes 8 by 50 before the
// apparatus's own minimum counts.
constexpr double kMinSide = 8;

// Item units per document unit along one axis: an item 200 wide over a view box 100 wide gives 2.
// A document side of zero or less counts as 1, which avoids a division by zero.
double sideScale(double itemSide, double docSide)
{
    return itemSide / (docSide > 0 ? docSide : 1.0);
}

} // namespace

CSVGObj::CSVGObj(int type, bool bNew, QGraphicsItem *parent) : CBaseObject(type, bNew, parent)
{
}

CSVGObj::~CSVGObj()
{
    delete m_pSvgBase;
}

// Drops the current apparatus and returns the type to -1, ignoring both arguments. The object then
// reports itself empty until setSvgBase gives it an apparatus.
void CSVGObj::createSVG(int, bool)
{
    delete m_pSvgBase;
    m_pSvgBase = nullptr;
    m_svgTypeId = -1;
}

// Takes ownership of base and deletes the apparatus held before. Passing the current pointer must
// return early, since going on would delete the very object about to be kept. A null base stores
// type -1, whatever typeId says.
void CSVGObj::setSvgBase(CSVGBase *base, int typeId)
{
    if (base == m_pSvgBase)
        return;
    delete m_pSvgBase;
    m_pSvgBase = base;
    m_svgTypeId = base ? typeId : -1;
    // Apparatus sized by their control points only have no resize handles.
    if (base && base->optionE()) {
        // The loop needs the resize actions to be consecutive values, from ACT_RESIZE_TOP_LEFT up
        // to ACT_RESIZE_BOTTOM.
        for (int handle = CObjAction::ACT_RESIZE_TOP_LEFT; handle <= CObjAction::ACT_RESIZE_BOTTOM; ++handle)
            setHandlesDisable(handle, true);
    }
}

QSizeF CSVGObj::getDefaultSize() const
{
    return m_pSvgBase ? m_pSvgBase->getDefaultSVGSize() : QSizeF(100, 100);
}

// Changes the rectangle directly with the top left corner fixed, without the minimum sizes that
// setSize enforces. Negative, infinite and NaN sides are refused, while a zero side passes.
void CSVGObj::setSize2(const QSizeF &size, bool undo)
{
    if (!size.isValid() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return;
    // Qt needs this call before the bounds change; otherwise the scene index goes on using the old
    // ones.
    prepareGeometryChange();
    m_objRect = QRectF(m_objRect.topLeft(), size);
    m_drawRect = m_objRect;
    Q_UNUSED(undo)
    updateAfterObjRectChanged(this, true);
}

// Builds the one mapping that painting regions, hit tests and point conversion share. With a view
// box of 100 by 50 at the origin and an object at (10, 20) sized 200 by 200, the scales are 2 and
// 4, so document point (50, 25) lands at (110, 120). Without an apparatus it is only a shift to
// the object's corner.
QTransform CSVGObj::docToItemTransform() const
{
    if (!m_pSvgBase)
        return QTransform::fromTranslate(m_objRect.left(), m_objRect.top());
    const QRectF box = m_pSvgBase->document()->viewBox();
    const double sx = sideScale(m_objRect.width(), box.width());
    const double sy = sideScale(m_objRect.height(), box.height());
    // QTransform products apply the left factor first: the view box corner goes to zero, then the
    // axes are scaled, then the result moves to the object's corner. Another order would scale the
    // offsets as well.
    QTransform t = QTransform::fromTranslate(-box.left(), -box.top()) * QTransform::fromScale(sx, sy)
                   * QTransform::fromTranslate(m_objRect.left(), m_objRect.top());
    // The mirror and the flip the object is painted with apply to its input too.
    if (m_bMirror)
        t = t * QTransform(-1, 0, 0, 1, 2 * m_objRect.left() + m_objRect.width(), 0);
    // The offset keeps the object rectangle in place: with top 20 and height 200, y becomes 240 -
    // y, so 20 and 220 change places. The mirror does the same for x.
    if (m_bFlip)
        t = t * QTransform(1, 0, 0, -1, 0, 2 * m_objRect.top() + m_objRect.height());
    return t;
}

QPointF CSVGObj::docToItem(const QPointF &doc) const
{
    return docToItemTransform().map(doc);
}

// Inverse of docToItem. An object side of zero makes the transform singular, and the point then
// comes back unchanged.
QPointF CSVGObj::itemToDoc(const QPointF &item) const
{
    bool invertible = false;
    const QTransform back = docToItemTransform().inverted(&invertible);
    return invertible ? back.map(item) : item;
}

void CSVGObj::notifyOutlineRegionChanged()
{
    regenRegionShape(this);
    update();
}

// The outline is in document coordinates, so it is mapped before it is stored as the item's
// region. The object owns m_pRegionShape and frees the old path here; without an apparatus the
// stored path is left to the base class.
void CSVGObj::regenRegionShape(QGraphicsItem *item)
{
    if (m_pSvgBase) {
        QPainterPath region = docToItemTransform().map(m_pSvgBase->getOutlinePath());
        delete m_pRegionShape;
        m_pRegionShape = new QPainterPath(region);
    }
    CBaseObject::regenRegionShape(item);
}

// Paints a drawing with many nodes from a kept image, and returns false when the caller has to
// draw it directly. It uses the apparatus without a check, so OnQPainterDraw tests for null first.
bool CSVGObj::drawFromCache(QPainter *painter)
{
    QZoSvgTinyDocument *doc = m_pSvgBase->document();
    const quint64 revision = doc->revision();
    // Counting visits the whole tree, so it is repeated only after the document's revision has
    // changed.
    if (revision != m_countRevision) {
        m_nodeCount = doc->find([](const QZoSvgNode *) { return true; }).size();
        m_countRevision = revision;
    }
    // Selected objects may show control points; pictures for export are drawn afresh.
    if (m_nodeCount <= kCachedNodeCount || isSelected() || isPaintIntoImage())
        return false;
    // The root of the absolute determinant is the painter's mean scale, independent of rotation
    // and mirroring. A zoom of 2 on both axes has determinant 4 and gives 2, so a 300 by 200
    // object needs 600 by 400 pixels.
    const double scale = std::sqrt(std::abs(painter->deviceTransform().determinant()));
    const QSize pixels = (m_objRect.size() * scale).toSize();
    // The limit is on area, not on each side: 8192 by 2048 pixels still fits. Widening to qint64
    // keeps the product from overflowing.
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > qint64(4096) * 4096)
        return false;
    // A zoom or resize changes the pixel size and an edit changes the revision; either one makes
    // the kept image stale.
    if (m_renderCache.size() != pixels || m_cacheRevision != revision) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing, true);
        m_pSvgBase->paintEx(&imagePainter, QRectF(QPointF(0, 0), QSizeF(pixels)), 0);
        imagePainter.end();
        m_renderCache = image;
        m_cacheRevision = revision;
    }
    painter->drawImage(m_objRect, m_renderCache);
    return true;
}

void CSVGObj::OnQPainterDraw(QPainter *painter)
{
    if (!painter || !m_pSvgBase)
        return;
    if (drawFromCache(painter))
        return;
    painter->save();
    // The framework mirrors and flips the painter itself.
    m_pSvgBase->paint(painter, m_objRect);
    painter->restore();
}

// After the base data come the version, the type id and the apparatus bytes with their length in
// front. Bytes that load could not hand to an apparatus are written back unchanged under their own
// type, so opening and saving does not lose them.
bool CSVGObj::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    QByteArray bytes;
    int typeId = m_svgTypeId;
    if (m_pSvgBase) {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (!m_pSvgBase->save(out))
            return false;
    } else if (m_foreignTypeId >= 0) {
        bytes = m_foreignBytes;
        typeId = m_foreignTypeId;
    }
    stream << kRecordVersion << qint32(typeId) << bytes;
    return stream.status() == QDataStream::Ok;
}

bool CSVGObj::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    qint32 typeId = -1;
    stream >> version >> typeId;
    if (stream.status() != QDataStream::Ok || version == 0 || version > kRecordVersion)
        return false;
    // The length is read by hand so it can be checked before memory is reserved: it may exceed
    // neither kMaxApparatusBytes nor what the device still holds. 0xFFFFFFFF is how QDataStream
    // marks a null QByteArray, which save writes when it has no apparatus data, and it counts as
    // empty here.
    quint32 length = 0;
    stream >> length;
    QIODevice *device = stream.device();
    if (stream.status() != QDataStream::Ok
        || (length != 0xFFFFFFFFu && (qint64(length) > kMaxApparatusBytes || (device && qint64(length) > device->bytesAvailable()))))
        return false;
    QByteArray bytes;
    if (length != 0xFFFFFFFFu) {
        bytes.resize(int(length));
        if (length && stream.readRawData(bytes.data(), int(length)) != int(length))
            return false;
    }
    // The apparatus has to be set before load runs, and its type has to match. Otherwise the bytes
    // are put aside, and save returns them as long as the object has no apparatus. A negative type
    // id has nothing to keep.
    if (m_pSvgBase && typeId == m_svgTypeId) {
        // The apparatus reads only its own bytes.
        QDataStream in(bytes);
        if (!m_pSvgBase->load(in))
            return false;
        m_foreignBytes.clear();
        m_foreignTypeId = -1;
    } else if (typeId >= 0) {
        m_foreignBytes = bytes;
        m_foreignTypeId = typeId;
    }
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

bool CSVGObj::saveJson(QJsonObject &json)
{
    if (!CBaseObject::saveJson(json))
        return false;
    json.insert(QStringLiteral("SvgType"), m_svgTypeId);
    return !m_pSvgBase || m_pSvgBase->saveJson(json);
}

bool CSVGObj::loadJson(const QJsonObject &json)
{
    if (!CBaseObject::loadJson(json))
        return false;
    // A missing SvgType reads as -1. When the types differ, the apparatus part is skipped but the
    // load still succeeds with the base data.
    if (m_pSvgBase && json.value(QStringLiteral("SvgType")).toInt(-1) == m_svgTypeId) {
        QJsonObject copy = json;
        if (!m_pSvgBase->loadJson(copy))
            return false;
    }
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

// Snapshot ids bypass the apparatus because the base class answers them for the whole object.
// Other ids go to the apparatus first and fall back to the base class.
bool CSVGObj::GetAttribute(int id, QDataStream &stream)
{
    if (id != ATTR_SNAPSHOT && id != ATTR_RESTORE_SNAPSHOT && m_pSvgBase && m_pSvgBase->GetAttribute(id, stream))
        return true;
    return CBaseObject::GetAttribute(id, stream);
}

bool CSVGObj::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    if (id == ATTR_SNAPSHOT || id == ATTR_RESTORE_SNAPSHOT) {
        // The framework keeps (and restores) the whole record; the apparatus
        // then keeps or puts back what it names itself.
        const bool done = CBaseObject::SetAttribute(id, stream, record, undo);
        if (m_pSvgBase)
            m_pSvgBase->SetAttribute(id, stream, false, false);
        return done;
    }
    if (m_pSvgBase) {
        // An apparatus that refuses the id may already have read from the stream or left an error
        // on it. Position and status are put back so the base class reads the same value from its
        // start.
        const qint64 at = stream.device() ? stream.device()->pos() : 0;
        if (m_pSvgBase->SetAttribute(id, stream, record, undo))
            return true;
        if (stream.device())
            stream.device()->seek(at);
        stream.resetStatus();
    }
    return CBaseObject::SetAttribute(id, stream, record, undo);
}

bool CSVGObj::getAllAttributes(QVariantMap &attributes)
{
    // The base class fills the map first, so for a key both use, the apparatus has the last word.
    // Either one succeeding is enough for true.
    const bool base = CBaseObject::getAllAttributes(attributes);
    return (m_pSvgBase && m_pSvgBase->getAllAttributes(attributes)) || base;
}

bool CSVGObj::setAllAttributes(const QVariantMap &attributes, bool final)
{
    // Unlike reading, writing stops at the apparatus once it returns true, and the base class then
    // does not see the map.
    if (m_pSvgBase && m_pSvgBase->setAllAttributes(attributes, final))
        return true;
    return CBaseObject::setAllAttributes(attributes, final);
}

bool CSVGObj::GetSpecialProperty(int id, QDataStream &stream)
{
    if (m_pSvgBase && m_pSvgBase->GetSpecialProperty(id, stream))
        return true;
    return CBaseObject::GetSpecialProperty(id, stream);
}

bool CSVGObj::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (m_pSvgBase && m_pSvgBase->SetSpecialProperty(id, stream, flag))
        return true;
    return CBaseObject::SetSpecialProperty(id, stream, flag);
}

void CSVGObj::SavePropertyForPlayback(QDataStream &stream)
{
    // Only apparatus keep their properties as items; other drawings keep the base's form.
    if (m_pSvgBase && m_pSvgBase->isApparatus())
        m_pSvgBase->SavePropertyForPlayback(stream);
    else
        CBaseObject::SavePropertyForPlayback(stream);
}

// The test must stay the same as in SavePropertyForPlayback, since each branch reads the form its
// counterpart wrote. The apparatus therefore has to be in place before playback data is read.
void CSVGObj::LoadPropertyForPlayback(QDataStream &stream)
{
    if (m_pSvgBase && m_pSvgBase->isApparatus())
        m_pSvgBase->LoadPropertyForPlayback(stream);
    else
        CBaseObject::LoadPropertyForPlayback(stream);
}

bool CSVGObj::DoPlaybackActionEx(int action, QDataStream &stream)
{
    if (m_pSvgBase && m_pSvgBase->DoPlaybackActionEx(action, stream))
        return true;
    return CBaseObject::DoPlaybackActionEx(action, stream);
}

void CSVGObj::PopupObjectMenu(const QPoint &screenPos)
{
    if (m_pSvgBase && m_pSvgBase->PopupObjectMenu(screenPos))
        return;
    CBaseObject::PopupObjectMenu(screenPos);
}

bool CSVGObj::GetSettingJson(QString &out)
{
    if (m_pSvgBase && m_pSvgBase->GetSettingJson(out))
        return true;
    return CBaseObject::GetSettingJson(out);
}

bool CSVGObj::SetSettingJson(const QString &json, bool record, bool undo)
{
    if (!m_pSvgBase)
        return CBaseObject::SetSettingJson(json, record, undo);
    QMap<QString, QString> settings;
    // A parse failure leaves here before the drawing has been touched.
    if (!ParseSettingJson(json, settings))
        return false;
    CUndoRedo *stack = CUndoRedo::GetInstance();
    // While an undo or redo is running, or when the object is on no page, the settings are applied
    // without a new step, so replaying history does not add to it.
    if (undo && !stack->isUndoRedoRunning() && getBelongPage()) {
        // One step for the whole change, restoring the record exactly (the
        // nodes the apparatus added, moved or removed come back too).
        const QByteArray before = CSvgSnapshotCmd::recordOf(this);
        // The record above has to be taken before this call, because it is the state the pushed
        // step goes back to.
        m_pSvgBase->SetSettingArray(settings, record, false);
        CSvgSnapshotCmd::pushIfChanged(this, before, QStringLiteral("IDS_ITEM_SET_ATTRIBUTE"));
    } else {
        m_pSvgBase->SetSettingArray(settings, record, false);
    }
    update();
    return true;
}

bool CSVGObj::CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action)
{
    // The apparatus tests in item coordinates, the base class in scene coordinates. Control points
    // are asked first, so they win where they overlap a handle.
    if (m_pSvgBase && m_pSvgBase->CheckHitTestHandlers(mapFromScene(scenePos))) {
        action = CObjAction::ACT_CONTROL_POINT;
        return true;
    }
    return CBaseObject::CheckHitTestHandlers(scenePos, action);
}

QString CSVGObj::getCurrentCursor(const QPointF &itemPos, Qt::KeyboardModifiers modifiers)
{
    if (m_pSvgBase) {
        if (m_pSvgBase->isDragging())
            return QStringLiteral("moveshape");
        for (QZoSvgNode *node : m_pSvgBase->controlPoints()) {
            if (!m_pSvgBase->CanMoveControlPoint(node))
                continue;
            // The margin is added after mapping, so it does not grow with the object: a 10 by 10
            // node at scale 2 gives a 28 by 28 target.
            if (docToItemTransform().mapRect(node->bounds()).adjusted(-4, -4, 4, 4).contains(itemPos))
                return QStringLiteral("moveshape");
        }
    }
    return CBaseObject::getCurrentCursor(itemPos, modifiers);
}

bool CSVGObj::canDo(int op)
{
    // The first group is refused whatever the base class would answer, and the settings panel is
    // offered even without an apparatus.
    switch (op) {
    case CD_PIXEL_EFFECTS:
    case CD_CROP_TO:
    case CD_MASK:
    case CD_CHANNEL:
    case CD_WARP:
    case CD_INLINE_TEXT_EDIT:
        return false;
    case CD_SETTINGS_PANEL:
        return true;
    default:
        return CBaseObject::canDo(op);
    }
}

bool CSVGObj::isEmpty()
{
    return !m_pSvgBase;
}

void CSVGObj::setSize(const QSizeF &size, bool undo, bool notify)
{
    QSizeF clamped = size;
    // The argument order matters for NaN: std::max returns its first argument when the comparison
    // is false, so a NaN side becomes kMinSide.
    clamped.setWidth(std::max(kMinSide, size.width()));
    clamped.setHeight(std::max(kMinSide, size.height()));
    if (m_pSvgBase) {
        // The apparatus minimum is applied per side: with a minimum of 40 by 20, a request of 5 by
        // 30 is first 8 by 30 and then 40 by 30. The base class and the apparatus both receive
        // this final size.
        const QSizeF least = m_pSvgBase->getMinimizeSize();
        clamped = clamped.expandedTo(least);
    }
    CBaseObject::setSize(clamped, undo, notify);
    if (m_pSvgBase)
        m_pSvgBase->setSize(clamped);
}

// In all four mouse handlers a true result from the apparatus ends the event, and the base class
// does not see it.
void CSVGObj::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pSvgBase && m_pSvgBase->mousePressEvent(event))
        return;
    CBaseObject::mousePressEvent(event);
}

void CSVGObj::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pSvgBase && m_pSvgBase->mouseMoveEvent(event))
        return;
    CBaseObject::mouseMoveEvent(event);
}

void CSVGObj::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pSvgBase && m_pSvgBase->mouseReleaseEvent(event))
        return;
    CBaseObject::mouseReleaseEvent(event);
}

void CSVGObj::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_pSvgBase && m_pSvgBase->mouseDoubleClickEvent(event))
        return;
    CBaseObject::mouseDoubleClickEvent(event);
}

void CSVGObj::keyPressEvent(QKeyEvent *event)
{
    if (m_pSvgBase && m_pSvgBase->keyPressEvent(event)) {
        // A key the apparatus has handled also ends a mouse grab held by this item, so later moves
        // no longer reach it through that grab. Qt warns when an item that is not the grabber lets
        // go, hence the test.
        if (scene() && scene()->mouseGrabberItem() == this)
            ungrabMouse();
        return;
    }
    CBaseObject::keyPressEvent(event);
}
