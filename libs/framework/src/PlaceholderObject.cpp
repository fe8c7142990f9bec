/*
 * Stands in on the page for an object known only by its stored record. The constructor and load()
 * both end in readGeometry, which parses a copy of the payload for position and size and then
 * applies the header's GUID and subtype. Drawing uses that geometry and the header's kind number,
 * while save() writes the payload bytes and never the parsed state. The editing overrides are
 * empty or return false, so what is shown cannot drift from what is saved.
 */
#include "PlaceholderObject.h"

#include "BaseObject_p.h"

#include <QDataStream>
#include <QPainter>

namespace {

// Shown when the payload gives no usable size.
constexpr double kDefaultSide = 100;

} // namespace

CPlaceholderObject::CPlaceholderObject(const FramedRecord &record)
    : CBaseObject(-1, false)
    , m_record(record)
{
    setObjectType(OT_PLACEHOLDER);
    // Qt's own dragging moves an item through QGraphicsItem::setPos, which is not virtual, so the
    // empty setters at the end would not stop it.
    setFlag(ItemIsMovable, false);
    readGeometry();
}

void CPlaceholderObject::readGeometry()
{
    // Every kind's payload starts with base data; read from a copy, and keep
    // the defaults when it does not.
    const QByteArray payload = m_record.payload;
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_5_15);
    // LoadBaseData can succeed and still give a zero or negative size, which would leave nothing
    // to see or click, so that also falls back to the default square.
    if (!LoadBaseData(in) || m_objRect.width() <= 0 || m_objRect.height() <= 0) {
        // Qt requires this call before an item's bounds change, or the scene's index keeps the old
        // ones.
        prepareGeometryChange();
        m_objRect = QRectF(0, 0, kDefaultSide, kDefaultSide);
    }
    // The class is named because its own overrides of these setters do nothing. They run after
    // LoadBaseData, so the header has the last word.
    CBaseObject::setObjectGUID(m_record.header.guid);
    CBaseObject::SetSubType(m_record.header.subtype);
    updateAfterObjRectChanged(this, true);
}

void CPlaceholderObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter)
        return;
    painter->save();
    QPen border(QColor(128, 128, 128), 0);
    border.setCosmetic(true);
    painter->setPen(border);
    painter->setBrush(QColor(215, 215, 215));
    painter->drawRect(m_objRect);
    // A hatch brush leaves the gaps between its lines unpainted, so the solid grey is drawn first
    // and the hatch over it.
    painter->setBrush(QBrush(QColor(140, 140, 140), Qt::BDiagPattern));
    painter->drawRect(m_objRect);
    QFont font = painter->font();
    // A quarter of the height, kept between 6 and 48 pixels: a height of 100 gives 25, a height of
    // 12 gives 6 and a height of 400 gives 48.
    font.setPixelSize(qBound(6, int(m_objRect.height() / 4), 48));
    painter->setFont(font);
    painter->setPen(QColor(70, 70, 70));
    painter->drawText(m_objRect, Qt::AlignCenter, QString::number(m_record.header.type));
    painter->restore();
}

bool CPlaceholderObject::canDo(int op)
{
    // Selecting and arranging leave the payload as it is. Operations not listed are refused.
    switch (op) {
    case CD_SELECT:
    case CD_ARRANGE:
        return true;
    case CD_DELETE:
        return !isLocked();
    default:
        return false;
    }
}

bool CPlaceholderObject::save(QDataStream &stream)
{
    const int size = m_record.payload.size();
    // writeRawData adds no length, which is why load() has to take everything left in the stream.
    // A short write counts as failure.
    return stream.writeRawData(m_record.payload.constData(), size) == size
        && stream.status() == QDataStream::Ok;
}

bool CPlaceholderObject::load(QDataStream &stream)
{
    if (!stream.device() || stream.status() != QDataStream::Ok)
        return false;
    // Only the payload is replaced; the header stays, so readGeometry applies the same GUID and
    // subtype again.
    m_record.payload = stream.device()->readAll();
    readGeometry();
    return true;
}

// A change accepted here would show on the page but be lost on saving, since only the payload is
// written. The bool versions return false to report that nothing was set.
void CPlaceholderObject::setObjectGUID(const QString &) {}
void CPlaceholderObject::SetSubType(int) {}
void CPlaceholderObject::setObjName(const QString &) {}
void CPlaceholderObject::setVisible(bool, bool) {}
void CPlaceholderObject::setShowContent(bool, bool, bool, bool) {}
void CPlaceholderObject::setLocked(bool, bool, bool) {}
void CPlaceholderObject::setPos(const QPointF &, bool) {}
void CPlaceholderObject::translate(const QPointF &, bool) {}
void CPlaceholderObject::setSize(const QSizeF &, bool, bool) {}
void CPlaceholderObject::setRotate(double, const QPointF &, bool) {}
void CPlaceholderObject::rotateObj(double, bool) {}
void CPlaceholderObject::setCenterPos(const QPointF &, const QSizeF &, double, bool) {}
void CPlaceholderObject::setMirror(bool, bool) {}
void CPlaceholderObject::setFlip(bool, bool) {}
void CPlaceholderObject::setOpacityEx(int, bool) {}
void CPlaceholderObject::setMyPen(const QPen &, bool) {}
void CPlaceholderObject::setOtherParams(const QString &, const QVariant &) {}
void CPlaceholderObject::setOtherParams(const QVariantMap &, bool) {}
bool CPlaceholderObject::setAllAttributes(const QVariantMap &, bool) { return false; }
bool CPlaceholderObject::SetAttribute(int, QDataStream &, bool, bool) { return false; }
bool CPlaceholderObject::SetSpecialProperty(int, QDataStream &, bool) { return false; }
bool CPlaceholderObject::SetSettingJson(const QString &, bool, bool) { return false; }
void CPlaceholderObject::setMotionJson(const QString &, bool) {}
