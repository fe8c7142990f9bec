// The channel object: a named grey picture with its display options.

#include "ChannelObject.h"

#include "framework/BoundedStream.h"
#include "framework/ObjectTypes.h"

#include <QPainter>

namespace {

// Stored right after the base data, and load refuses any other number, so a change to the fields
// or their order in save needs a new value here.
constexpr quint16 kChannelVersion = 1;
// The largest channel picture read back: the page size limit of renders.
constexpr qint64 kMaxPixels = qint64(1) << 29;

} // namespace

CChannelObject::CChannelObject() : CBaseObject(-1, false)
{
    setObjectType(OT_CHANNEL);
    m_strObjName = QStringLiteral("Channel Object");
    m_bCreateFinished = true;
    setFlag(QGraphicsItem::ItemIsSelectable, true);
}

CChannelObject::~CChannelObject() = default;

void CChannelObject::setPicture(const QImage &grey, const QRectF &rect)
{
    // QGraphicsItem wants this call before the geometry changes, so it has to stay ahead of the
    // assignment to m_objRect.
    prepareGeometryChange();
    m_objRect = rect;
    m_picture = grey.format() == QImage::Format_Grayscale8 ? grey : grey.convertToFormat(QImage::Format_Grayscale8);
    updateAfterObjRectChanged(this, true);
}

void CChannelObject::setOptions(const QString &name, int indicate, const QColor &colour, int value)
{
    // Bad input is pulled into range rather than refused: an indicate of 5 becomes 2, a value of
    // -10 becomes 0, and an invalid colour becomes black.
    m_name = name.left(kMaxNameLength);
    m_indicate = qBound(0, indicate, 2);
    m_colour = colour.isValid() ? colour : QColor(0, 0, 0);
    m_value = qBound(0, value, 100);
}

void CChannelObject::OnQPainterDraw(QPainter *painter)
{
    if (!m_picture.isNull())
        painter->drawImage(m_objRect, m_picture);
}

bool CChannelObject::canDo(int)
{
    return false;
}

bool CChannelObject::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    // load reads these fields back in exactly this order.
    stream << kChannelVersion << getObjectKey() << m_name << qint32(m_indicate) << m_colour << qint32(m_value)
           << m_shown << m_objRect << m_picture;
    return stream.status() == QDataStream::Ok;
}

bool CChannelObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    // The channel's fields are read into locals first, so a failure below leaves the members of
    // this class as they were; the base data has been read by then.
    quint16 version = 0;
    QString handle;
    QString name;
    qint32 indicate = 0;
    QColor colour;
    qint32 value = 0;
    bool shown = false;
    QRectF rect;
    QImage picture;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != kChannelVersion)
        return false;
    if (!BoundedStream::readString(stream, handle) || !BoundedStream::readString(stream, name))
        return false;
    stream >> indicate;
    if (!BoundedStream::readColor(stream, colour))
        return false;
    stream >> value >> shown >> rect;
    // The product is taken in 64 bits because 65536 x 65536 would overflow an int.
    if (stream.status() != QDataStream::Ok || !qIsFinite(rect.width()) || !qIsFinite(rect.height())
        || !BoundedStream::readImage(stream, picture) || picture.isNull()
        || qint64(picture.width()) * picture.height() > kMaxPixels)
        return false;
    m_savedHandle = handle;
    // Going through setOptions applies the same clamping to stored values as to fresh ones.
    setOptions(name, indicate, colour, value);
    m_shown = shown;
    setPicture(picture, rect);
    setAfterLoad(true);
    return true;
}
