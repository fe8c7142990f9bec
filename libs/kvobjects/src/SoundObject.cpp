// The sound object: a speaker on the page that plays its file.

#include "kvobjects/MediaObjects.h"

#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kSoundSide = 64;
const QColor kSoundBody(QStringLiteral("#027AFF"));

} // namespace

CKVSoundObject::CKVSoundObject(int kind, bool isNew) : CKVMediaObject(OT_SOUND, kind, isNew)
{
    m_strObjName = QStringLiteral("Sound Object");
    setSize(QSizeF(kSoundSide, kSoundSide), false, false);
}

// Draws into m_objRect and scales with it. When idHideWhenPlay is "true" a playing object is
// skipped on screen, yet still drawn when the page is painted into an image.
void CKVSoundObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter || m_objRect.isEmpty())
        return;
    // Hidden while it plays, when asked to be.
    if (isPlaying() && setting(QStringLiteral("idHideWhenPlay")) == QLatin1String("true") && !isPaintIntoImage())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF r = m_objRect.adjusted(1, 1, -1, -1);
    painter->setPen(Qt::NoPen);
    painter->setBrush(kSoundBody);
    painter->drawRoundedRect(r, r.width() / 6, r.height() / 6);

    // A speaker, and two waves while it plays.
    const qreal u = std::min(r.width(), r.height()) / 8;
    // All the shapes are laid out around this centre in units of u, an eighth of the shorter side.
    // At the default 64 by 64 the inset rectangle is 62 wide, so u is 7.75.
    const QPointF c = r.center();
    QPainterPath speaker;
    speaker.moveTo(c.x() - 2.5 * u, c.y() - u);
    speaker.lineTo(c.x() - 1.2 * u, c.y() - u);
    speaker.lineTo(c.x() + 0.5 * u, c.y() - 2.5 * u);
    speaker.lineTo(c.x() + 0.5 * u, c.y() + 2.5 * u);
    speaker.lineTo(c.x() - 1.2 * u, c.y() + u);
    speaker.lineTo(c.x() - 2.5 * u, c.y() + u);
    speaker.closeSubpath();
    painter->setBrush(Qt::white);
    painter->drawPath(speaker);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::white, std::max<qreal>(1, u / 2), Qt::SolidLine, Qt::RoundCap));
    const int waves = isPlaying() ? 2 : 1;
    for (int i = 1; i <= waves; ++i) {
        // The radii are 2.0u and 3.1u. With its centre at 0.5u the outer wave reaches 3.6u, which
        // with half the pen width of u/2 makes 3.85u, still inside the half side of 4u.
        const qreal radius = u * (0.9 + 1.1 * i);
        // Qt counts arc angles in sixteenths of a degree: starting at -45 and sweeping 90 degrees
        // makes the wave open to the right.
        painter->drawArc(QRectF(c.x() + 0.5 * u - radius, c.y() - radius, 2 * radius, 2 * radius), -45 * 16,
                         90 * 16);
    }
    painter->restore();
}

// Handles the sound commands and passes other ids to the base class. Arguments are read into
// locals and the stream status is checked first, so a truncated stream neither starts playback nor
// changes m_recorded.
bool CKVSoundObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    switch (id) {
    case SP_SOUND_PLAY: {
        qint32 percent = 0;
        stream >> percent;
        if (stream.status() != QDataStream::Ok)
            return false;
        play(percent);
        // Success here means that a player exists after play(), not that sound is already coming
        // out.
        return player() != nullptr;
    }
    case SP_SOUND_STOP:
        stop();
        return true;
    case SP_SOUND_RECORDING: {
        qint32 mark = 0;
        stream >> mark;
        if (stream.status() != QDataStream::Ok)
            return false;
        // Only the value 1 sets the mark; any other number clears it.
        m_recorded = mark == 1;
        return true;
    }
    default:
        return CKVMediaObject::SetSpecialProperty(id, stream, flag);
    }
}

bool CKVSoundObject::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    // Attribute 101 toggles playback: it pauses a playing sound and otherwise plays at the current
    // volume. The stream and both flags are left untouched on this path.
    if (id != 101)
        return CKVMediaObject::SetAttribute(id, stream, record, undo);
    if (isPlaying())
        pause();
    else
        play(volume());
    return true;
}

void CKVSoundObject::saveOwn(QDataStream &stream) const
{
    stream << m_recorded;
}

// Reads the single bool that saveOwn() writes, so both must change together. The local keeps
// m_recorded as it was when the read fails.
bool CKVSoundObject::loadOwn(QDataStream &stream)
{
    bool recorded = false;
    stream >> recorded;
    if (stream.status() != QDataStream::Ok)
        return false;
    m_recorded = recorded;
    return true;
}
