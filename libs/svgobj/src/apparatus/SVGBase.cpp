// CSVGBase: the drawing behind an SVG object, its record part and painting.

#include "svgobj/SVGBase.h"

#include "svgobj/SVGObj.h"

#include "framework/BoundedStream.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

CSVGBase::CSVGBase(CSVGObj *owner, bool apparatusAttributes)
    : m_pOwner(owner), m_pSvgDoc(new QZoSvgTinyDocument), m_apparatusAttributes(apparatusAttributes)
{
}

CSVGBase::~CSVGBase()
{
    delete m_pOutlinePath;
    delete m_pSvgDoc;
}

bool CSVGBase::save(QDataStream &stream)
{
    const QByteArray svg = m_pSvgDoc->toSvg(SvgWriteMode::Record);
    if (svg.size() > QZoSvgTinyDocument::kMaxBytes)
        return false;
    stream << kMagic << kMajor << kMinor << svg << m_extra;
    return stream.status() == QDataStream::Ok;
}

bool CSVGBase::load(QDataStream &stream)
{
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    stream >> magic >> major >> minor;
    if (stream.status() != QDataStream::Ok || magic != kMagic || major == 0 || major > kMajor)
        return false;
    // The document's length is checked against the limit and the bytes left before reading.
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length == 0xFFFFFFFFu || length > quint32(QZoSvgTinyDocument::kMaxBytes))
        return false;
    QIODevice *device = stream.device();
    if (device && qint64(length) > device->bytesAvailable())
        return false;
    QByteArray svg(int(length), Qt::Uninitialized);
    if (length && stream.readRawData(svg.data(), int(length)) != int(length))
        return false;
    QVariantMap extra;
    if (!BoundedStream::readVariantMap(stream, extra))
        return false;
    SvgLoadOptions options;
    options.apparatusAttributes = m_apparatusAttributes;
    if (!m_pSvgDoc->load(svg, options))
        return false;
    m_extra = extra;
    updateOutlineRegion();
    if (m_pOwner)
        m_pOwner->notifyOutlineRegionChanged();
    return true;
}

void CSVGBase::paint(QPainter *painter, const QRectF &target)
{
    const bool controls = m_pOwner && m_pOwner->isSelected() && !m_pOwner->isPaintIntoImage();
    paintEx(painter, target, controls ? 1 : 0);
}

void CSVGBase::paintEx(QPainter *painter, const QRectF &target, int flags)
{
    if (!painter || target.isEmpty())
        return;
    SvgRenderOptions options;
    options.aspect = SvgRenderOptions::Stretch;
    options.hideControlPoints = !(flags & 1);
    m_pSvgDoc->render(painter, target, options);
}

bool CSVGBase::mousePressEvent(QGraphicsSceneMouseEvent *)
{
    return false;
}

bool CSVGBase::mouseMoveEvent(QGraphicsSceneMouseEvent *)
{
    return false;
}

bool CSVGBase::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    return false;
}

bool CSVGBase::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    return false;
}

bool CSVGBase::keyPressEvent(QKeyEvent *)
{
    return false;
}

bool CSVGBase::GetAttribute(int, QDataStream &)
{
    return false;
}

bool CSVGBase::SetAttribute(int, QDataStream &, bool, bool)
{
    return false;
}

bool CSVGBase::getAllAttributes(QVariantMap &)
{
    return false;
}

bool CSVGBase::setAllAttributes(const QVariantMap &, bool)
{
    return false;
}

QSizeF CSVGBase::getDefaultSVGSize() const
{
    return m_pSvgDoc->intrinsicSize();
}

QPainterPath CSVGBase::getOutlinePath() const
{
    if (m_pOutlinePath)
        return *m_pOutlinePath;
    QPainterPath path;
    path.addRect(m_pSvgDoc->viewBox());
    return path;
}

void CSVGBase::updateOutlineRegion()
{
    delete m_pOutlinePath;
    m_pOutlinePath = nullptr;
}
