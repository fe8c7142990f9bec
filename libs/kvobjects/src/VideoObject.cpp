// The video object: its picture on the page, played from a file.

#include "kvobjects/MediaObjects.h"

#include <framework/BoundedStream.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QGraphicsVideoItem>
#include <QIODevice>
#include <QMediaPlayer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qreal kVideoWidth = 480;
constexpr qreal kVideoHeight = 270;
// Positions a program gives are seconds; ten days is more than any file holds.
constexpr qint64 kMaxVideoSeconds = 10LL * 24 * 3600;

// Writes one answer and reports whether the stream took it. T decides how many bytes go out, so
// callers cast to the exact type the reader expects.
template <typename T>
bool answerVideo(QDataStream &stream, const T &value)
{
    stream << value;
    return stream.status() == QDataStream::Ok;
}

// Limits seconds to 0..864000, so multiplying by 1000 afterwards can't overflow: -5 becomes 0.
qint64 boundedSeconds(qint64 seconds)
{
    return std::clamp<qint64>(seconds, 0, kMaxVideoSeconds);
}

} // namespace

// The rate is kept twice, as text in "idRate" and as its index in "idSpeed"; "1X" has index 1.
// setRate() keeps the two in step from then on.
CKVVideoObject::CKVVideoObject(int kind, bool isNew) : CKVMediaObject(OT_VIDEO, kind, isNew)
{
    m_strObjName = QStringLiteral("Video Object");
    // Plays at the normal rate until told otherwise; the panel shows it as its index.
    putSetting(QStringLiteral("idRate"), QStringLiteral("1X"), false);
    putSetting(QStringLiteral("idSpeed"), QStringLiteral("1"), false);
    setSize(QSizeF(kVideoWidth, kVideoHeight), false, false);
}

CKVVideoObject::~CKVVideoObject()
{
    // The player hands its frames to the item until it goes.
    if (QMediaPlayer *p = existingPlayer())
        p->setVideoOutput(static_cast<QGraphicsVideoItem *>(nullptr));
    // The item is a child of this object and is deleted only after the player has let go of it.
    delete m_video;
}

// Matches the text exactly and returns 0 for anything else; callers take 0 as "not a rate".
double CKVVideoObject::rateOf(const QString &text)
{
    if (text == QLatin1String("0.5X"))
        return 0.5;
    if (text == QLatin1String("1X"))
        return 1.0;
    if (text == QLatin1String("1.5X"))
        return 1.5;
    if (text == QLatin1String("2X"))
        return 2.0;
    return 0;
}

// The picture item is made with the first player, and a later player is joined to the same item.
// The stored rate is set here because setRate() may have run while there was no player to tell.
void CKVVideoObject::playerMade(QMediaPlayer *p)
{
    if (!m_video) {
        m_video = new QGraphicsVideoItem(this);
        m_video->setAspectRatioMode(Qt::KeepAspectRatio);
        // With no buttons accepted, presses over the picture pass to this object, which can then
        // be selected and moved.
        m_video->setAcceptedMouseButtons(Qt::NoButton);
        fitPicture();
    }
    p->setVideoOutput(m_video);
    const double rate = rateOf(setting(QStringLiteral("idRate")));
    if (rate > 0)
        p->setPlaybackRate(rate);
}

// Expects one of the four known texts: "1.5X" stores index 2, while an unknown text would store -1
// and set a rate of 0. The callers check before they call.
void CKVVideoObject::setRate(const QString &text)
{
    static const QStringList rates{QStringLiteral("0.5X"), QStringLiteral("1X"), QStringLiteral("1.5X"),
                                   QStringLiteral("2X")};
    putSetting(QStringLiteral("idRate"), text, false);
    putSetting(QStringLiteral("idSpeed"), QString::number(rates.indexOf(text)), false);
    if (QMediaPlayer *p = existingPlayer())
        p->setPlaybackRate(rateOf(text));
}

// The panel sends the rate as an index, so "3" becomes "2X". Text that is no number or lies
// outside 0..3 is refused and nothing changes; other settings go to the base class.
bool CKVVideoObject::applySetting(const QString &id, const QString &value)
{
    if (id != QLatin1String("idSpeed"))
        return CKVMediaObject::applySetting(id, value);
    static const QStringList rates{QStringLiteral("0.5X"), QStringLiteral("1X"), QStringLiteral("1.5X"),
                                   QStringLiteral("2X")};
    bool ok = false;
    const int index = value.toInt(&ok);
    if (!ok || index < 0 || index >= rates.size())
        return false;
    setRate(rates.at(index));
    return true;
}

void CKVVideoObject::settingsLoaded()
{
    // Records from before the panel's speed row keep only the rate text (or
    // none: the normal rate); the row shows the rate's index.
    const QString rate = setting(QStringLiteral("idRate"));
    // Going through setRate() writes the index as well: a record with "2X" alone gets index 3.
    setRate(rateOf(rate) > 0 ? rate : QStringLiteral("1X"));
}

void CKVVideoObject::showOverPage(bool over)
{
    // Full screen: the video alone on black over the whole page, above every
    // other object; back to its own place and size afterwards. Neither step
    // is an edit of the document.
    if (over) {
        IKvPage *page = getBelongPage();
        const QSizeF size = page ? page->getSize() : QSizeF();
        // Without a page of real size the place is not saved, and leaving full screen then has
        // nothing to restore.
        if (size.width() <= 0 || size.height() <= 0)
            return;
        // Saved before the calls below overwrite position, size and stacking order.
        m_placeBeforeFullScreen = QRectF(pos(), m_objRect.size());
        m_zBeforeFullScreen = zValue();
        const QRectF area(QPointF(0, 0), size);
        setPos(area.topLeft());
        setSize(area.size(), false, false);
        setZValue(std::numeric_limits<qreal>::max());
    } else if (m_placeBeforeFullScreen.isValid()) {
        setPos(m_placeBeforeFullScreen.topLeft());
        setSize(m_placeBeforeFullScreen.size(), false, false);
        setZValue(m_zBeforeFullScreen);
        // An empty rectangle means "not over the page", so leaving twice does not move the object
        // again.
        m_placeBeforeFullScreen = QRectF();
    }
}

void CKVVideoObject::fitPicture()
{
    if (m_video)
        m_video->setSize(m_objRect.size());
}

// The base class updates m_objRect first; fitPicture() then copies that size to the video item.
void CKVVideoObject::setSize(const QSizeF &size, bool undo, bool notify)
{
    CKVMediaObject::setSize(size, undo, notify);
    fitPicture();
}

void CKVVideoObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter || m_objRect.isEmpty())
        return;
    // Black behind the picture; a play mark while it does not play.
    painter->save();
    painter->fillRect(m_objRect, Qt::black);
    if (!isPlaying()) {
        const QPointF c = m_objRect.center();
        // The mark scales with the shorter side: at 480 by 270, u is 27 and the triangle is 64.8
        // wide and 70.2 high.
        const qreal u = std::min(m_objRect.width(), m_objRect.height()) / 10;
        QPolygonF mark;
        mark << QPointF(c.x() - u, c.y() - 1.3 * u) << QPointF(c.x() + 1.4 * u, c.y())
             << QPointF(c.x() - u, c.y() + 1.3 * u);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 200));
        painter->drawPolygon(mark);
    }
    painter->restore();
}

// Each case reads and checks its value before it changes anything, so a short stream returns false
// with the object as it was.
bool CKVVideoObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    switch (id) {
    case 5001:
    case 5002:
        // Only a real change moves the object. A repeated 5001 would otherwise save the full-page
        // rectangle as the place to go back to.
        if ((id == 5001) != m_fullScreen)
            showOverPage(id == 5001);
        m_fullScreen = id == 5001;
        putSetting(QStringLiteral("idFullScreen"), CKVMediaObject::flag(m_fullScreen), true);
        return true;
    case SP_VIDEO_PLAY: {
        bool on = false;
        stream >> on;
        if (stream.status() != QDataStream::Ok)
            return false;
        if (on) {
            // A stop position already passed would stop it at once.
            if (m_stopAtMs >= 0 && positionMs() >= m_stopAtMs)
                seek(m_startMs);
            play(volume());
        } else {
            pause();
        }
        return true;
    }
    case SP_VIDEO_VOLUME: {
        qint32 percent = 0;
        stream >> percent;
        if (stream.status() != QDataStream::Ok)
            return false;
        setVolume(percent);
        return true;
    }
    case SP_VIDEO_SEEK: {
        double delta = 0;
        stream >> delta;
        if (stream.status() != QDataStream::Ok || !std::isfinite(delta))
            return false;
        // The bound keeps the product with 1000 well inside 64 bits. The step is relative: 2.5
        // goes 2500 ms forward, a negative value goes back.
        delta = std::clamp(delta, -double(kMaxVideoSeconds), double(kMaxVideoSeconds));
        seek(positionMs() + qint64(std::llround(delta * 1000)));
        return true;
    }
    case SP_VIDEO_START:
    case SP_VIDEO_STOP_AT: {
        qint64 seconds = 0;
        stream >> seconds;
        if (stream.status() != QDataStream::Ok)
            return false;
        const qint64 ms = boundedSeconds(seconds) * 1000;
        if (id == SP_VIDEO_START) {
            m_startMs = ms;
            // While the video plays, a new start is only stored; otherwise the position jumps
            // there at once.
            if (!isPlaying())
                seek(ms);
        } else {
            m_stopAtMs = ms;
        }
        return true;
    }
    case SP_VIDEO_RATE: {
        QString text;
        if (!BoundedStream::readString(stream, text) || rateOf(text) <= 0)
            return false;
        setRate(text);
        return true;
    }
    default:
        return CKVMediaObject::SetSpecialProperty(id, stream, flag);
    }
}

bool CKVVideoObject::GetSpecialProperty(int id, QDataStream &stream)
{
    switch (id) {
    case SP_VIDEO_PLAY:
        return answerVideo(stream, isPlaying());
    case SP_VIDEO_VOLUME:
        return answerVideo(stream, qint32(volume()));
    case SP_VIDEO_POSITION:
        // Whole seconds, rounded down: 1999 ms answers 1.
        return answerVideo(stream, qint64(positionMs() / 1000));
    default:
        return CKVMediaObject::GetSpecialProperty(id, stream);
    }
}

// Tests for at or past the stop, since a reported position may step over the exact value. A
// negative m_stopAtMs means no stop is set.
void CKVVideoObject::positionReached(qint64 ms)
{
    if (m_stopAtMs >= 0 && ms >= m_stopAtMs)
        pause();
}

void CKVVideoObject::saveOwn(QDataStream &stream) const
{
    stream << m_startMs << m_stopAtMs;
}

// Reads the two values in the order saveOwn() writes them and assigns them only when both arrived.
// Any negative stop becomes -1, and both are held to at most ten days in milliseconds.
bool CKVVideoObject::loadOwn(QDataStream &stream)
{
    qint64 start = 0;
    qint64 stopAt = -1;
    stream >> start >> stopAt;
    if (stream.status() != QDataStream::Ok)
        return false;
    m_startMs = std::clamp<qint64>(start, 0, kMaxVideoSeconds * 1000);
    m_stopAtMs = stopAt < 0 ? -1 : std::min<qint64>(stopAt, kMaxVideoSeconds * 1000);
    fitPicture();
    return true;
}
