// Read-only questions blocks ask their engine: the owner's geometry, the page,
// the mouse, colours, variables, lists, media, the timer, and the edge bounce.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/core/BlockCommandTable.h"
#include "blockrunner/core/FrameMoves.h"
#include "blockrunner/core/SpecialPropertyGet.h"

#include "blockrunner/core/SvgGeometry.h"

#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QGraphicsItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <QRandomGenerator64>
#include <QTime>

#include <cmath>

namespace {

// Answers blocks' questions from the page, the owner object and the engine's own stores, with a
// fixed fallback where the page or object is missing. Moves made during a tick may still be
// pending, so position queries settle the owner first, and queries that involve other objects
// settle all engines' moves. A page engine stands for the whole page: its size is the page's and
// its position and rotation are zero. Sound state is kept in the page's engine where there is one,
// so objects on a page share it. The edge bounce also acts, turning and moving the owner through
// the command table.
constexpr int kTypeVideo = 11401;
constexpr int kTypeSvg = 11500;
constexpr int kVideoPlaying = 5003;
constexpr int kVideoVolume = 5004;
constexpr int kVideoPosition = 5005;

// A video position as the program shows it.
QString generateVideoPosition(qint64 seconds)
{
    // The time of day wraps after 24 hours; negative positions read as 0.
    const qint64 s = seconds < 0 ? 0 : seconds;
    // The remainder is taken before the cast, so the value fits an int. The format below goes by
    // the unwrapped seconds: 75 gives 01:15, 3600 gives 01:00:00, and 86405 gives 00:00:05 with
    // its hours still shown.
    const QTime time = QTime(0, 0, 0).addSecs(int(s % 86400));
    return time.toString(s < 3600 ? QStringLiteral("mm:ss") : QStringLiteral("HH:mm:ss"));
}

} // namespace

CKVRootObject *CBlockrunner::GetRootObjByGUID(QString guid)
{
    CFrameMoves::settleAll(); // the object may be any engine's
    return m_pPage ? m_pPage->objectByGUID(guid) : nullptr;
}

bool CBlockrunner::checkMessageAllDone(const QString &name)
{
    // Without a page there are no receivers to wait for, so the message counts as done.
    return m_pPage ? m_pPage->checkMessageAllDone(name) : true;
}

int CBlockrunner::currentPage()
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    // Also -1 when the document's list does not hold this page, so callers cannot tell that from
    // having no document.
    return doc ? doc->pages().indexOf(m_pPage) : -1;
}

int CBlockrunner::docCurrentPage()
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    // The page the document is on, which can differ from the engine's own page that currentPage
    // reports.
    return doc ? doc->getCurrentPageIndex() : -1;
}

QSizeF CBlockrunner::getPageSize()
{
    // The negative size marks a missing page, which an empty page's zero size would not.
    return m_pPage ? m_pPage->getRect().size() : QSizeF(-1, -1);
}

QSizeF CBlockrunner::getObjectSize()
{
    if (m_bPageEngine)
        return getPageSize();
    return m_pRootObject ? m_pRootObject->getSize() : QSizeF(-1, -1);
}

QPointF CBlockrunner::getObjectPos()
{
    if (m_bPageEngine || !m_pRootObject)
        return QPointF(0, 0);
    // A move held back during the tick has to reach the object first, or the old position would be
    // read.
    settleMove();
    // With an animated background the object's own position is the answer, not the centre worked
    // out below.
    if (m_bBGAnimated)
        return m_pRootObject->getPos();
    // The centre is taken in the item's own coordinates, (100, 50) for a 200 by 100 object, and
    // mapped so that the item's place and rotation count. Without an item the local centre is
    // returned unmapped.
    const QPointF local = QRectF(QPointF(0, 0), m_pRootObject->getSize()).center();
    QGraphicsItem *item = m_pRootObject->GetGraphicsItemPtr();
    return item ? item->mapToScene(local) : local;
}

double CBlockrunner::getObjectRotation()
{
    if (m_bPageEngine || !m_pRootObject)
        return 0;
    // The rotate type is tested first: for types other than 2 the kept degree is the answer,
    // whatever the object's type or pending turn.
    if (m_pRootObject->getVPRotateType() != 2)
        return m_pRootObject->getVPRotateDegree();
    // An SVG object's angle is worked out from its geometry, and reads as 0 when that fails.
    if (m_pRootObject->GetType() == kTypeSvg) {
        QPointF centre;
        QSizeF size;
        double angle = 0;
        return svgCentreSize(m_pRootObject, centre, size, angle) ? angle : 0;
    }
    // A turn still pending is the rotation the object is about to get.
    return m_move.pending() ? m_move.angle() : m_pRootObject->getRotate();
}

bool CBlockrunner::getObjectShowContent()
{
    if (m_bPageEngine || !m_pRootObject)
        return false;
    return m_pRootObject->isShowContent();
}

QPainterPath CBlockrunner::getObjectBoundInScene(CKVRootObject *object)
{
    // The object need not be this engine's owner, so settling this engine's move alone would not
    // be enough.
    CFrameMoves::settleAll();
    QGraphicsItem *item = object ? object->GetGraphicsItemPtr() : nullptr;
    return item ? item->mapToScene(item->shape()) : QPainterPath();
}

bool CBlockrunner::getSvgObjCenSizeAngle(QPointF &centre, QSizeF &size, double &angle)
{
    // With no owner the result is false and the three outputs stay as the caller set them.
    settleMove();
    return m_pRootObject && svgCentreSize(m_pRootObject, centre, size, angle);
}

QPointF CBlockrunner::getMousePos()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getMouseScenePos() : QPointF();
}

QPointF CBlockrunner::getRandomPos()
{
    if (!m_pPage)
        return QPointF(0, 0);
    const QSizeF size = m_pPage->getRect().size();
    const double wd = std::trunc(size.width());
    const double hd = std::trunc(size.height());
    // Written as a negated test so that NaN is refused too. The upper bound keeps both casts to
    // quint32 in range, and sizes below 1 are refused because they would make the modulo divide by
    // zero.
    if (!(wd > 0 && hd > 0) || wd > 4294967295.0 || hd > 4294967295.0)
        return QPointF(0, 0);
    const quint32 w = quint32(wd);
    const quint32 h = quint32(hd);
    QRandomGenerator64 *random = QRandomGenerator64::global();
    // The remainder excludes the size itself: a page 1920.5 wide gives x from 0 to 1919.
    const quint32 x = random->generate() % w;
    const quint32 y = random->generate() % h;
    return QPointF(x, y);
}

double CBlockrunner::processRotateAngle(double angle)
{
    // Infinity and NaN have no place on the circle and read as 0; other angles are brought to 0 up
    // to, but not including, 360.
    if (!std::isfinite(angle))
        return 0;
    double result;
    if (angle >= 0) {
        const double whole = std::floor(angle);
        // Whole degrees and fraction are handled apart: 725.5 becomes 5 + 0.5 = 5.5.
        result = std::fmod(whole, 360.0) + (angle - whole);
    } else {
        const double positive = -angle;
        const double whole = std::floor(positive);
        // Worked on the positive value, then negated: -450.25 gives -0.25 - 90 = -90.25, and
        // adding 360 makes 269.75. Full turns such as -360 come out as zero and skip the addition.
        result = -(positive - whole) - std::fmod(whole, 360.0);
        if (result < 0)
            result += 360;
    }
    // A fraction a hair below 1 can round the sum up to 360 itself.
    return result >= 360 ? 0 : result;
}

bool CBlockrunner::touchingColor(const QString &colour)
{
    // An object whose content is hidden touches no colour.
    if (m_bPageEngine || !m_pRootObject || !m_pPage || !m_pRootObject->isShowContent())
        return false;
    const QColor parsed(colour);
    CFrameMoves::settleAll(); // the page is drawn with every object where it stands
    return parsed.isValid() && m_pPage->touchColor(m_pRootObject, parsed);
}

bool CBlockrunner::colorTouchingColor(const QString &ownColour, const QString &otherColour)
{
    if (m_bPageEngine || !m_pRootObject || !m_pPage || !m_pRootObject->isShowContent())
        return false;
    const QColor own(ownColour);
    const QColor other(otherColour);
    CFrameMoves::settleAll();
    // Both names must parse as colours; if either does not, the page is not asked.
    return own.isValid() && other.isValid() && m_pPage->colorTouchColor(m_pRootObject, own, other);
}

void CBlockrunner::detectBumpEdge(bool &touched, bool bounce)
{
    // On this path `touched` is left alone, and below it is set to true but not cleared, so the
    // caller has to start it at false.
    if (m_bPageEngine || !m_pRootObject)
        return;
    const QSizeF page = getPageSize();
    const double w = page.width();
    const double h = page.height();
    // Read once and not refreshed after a turn, so all four edges judge and mirror the heading the
    // object came in with. The box, by contrast, is measured again after a turn, since turning
    // changes the bounds.
    const double r = getObjectRotation();
    auto box = [this] { return CBlockCommandTable::movedShapeBounds(*this); };
    auto turn = [this](double direction) { CBlockCommandTable::pointTowards(*this, direction); };
    auto go = [this](double x, double y) { CBlockCommandTable::goTo(*this, x, y); };
    QRectF b = box();
    if (b.left() < 0) {
        if (bounce) {
            // Headings between 90 and 270 point left. Mirroring across the vertical turns 150 into
            // 30; an object already heading away keeps its direction.
            if (r > 90 && r < 270) {
                turn(180 - r);
                b = box();
            }
            if (b.left() < 0) {
                const QPointF p = getObjectPos();
                // Shifts by the overlap less 0.1: with the box's left at -5 and x at 20, x becomes
                // 24.9 and the box still reaches 0.1 past the edge.
                go(p.x() - b.left() - 0.1, p.y());
                b = box();
            }
        }
        touched = true;
    }
    if (b.right() > w) {
        if (bounce) {
            if (r < 90 || r > 270) {
                turn(180 - r);
                b = box();
            }
            // The turn alone may have brought the box back inside, in which case the position is
            // kept.
            if (b.right() > w) {
                const QPointF p = getObjectPos();
                go(p.x() - (b.right() - w) + 0.1, p.y());
                b = box();
            }
        }
        touched = true;
    }
    if (b.top() < 0) {
        if (bounce) {
            // The upper half of the circle points up the page. Negating mirrors across the
            // horizontal: 300 becomes -300, the same direction as 60.
            if (r > 180 && r < 360) {
                turn(-r);
                b = box();
            }
            if (b.top() < 0) {
                const QPointF p = getObjectPos();
                go(p.x(), p.y() - b.top() - 0.1);
                b = box();
            }
        }
        touched = true;
    }
    if (b.bottom() > h) {
        if (bounce) {
            // This range is narrower than the lower half circle: a heading of 5 is not mirrored,
            // and the object is just pushed back up.
            if (r >= 10 && r <= 170) {
                turn(-r);
                b = box();
            }
            if (b.bottom() > h) {
                const QPointF p = getObjectPos();
                go(p.x(), p.y() - (b.bottom() - h) + 0.1);
            }
        }
        touched = true;
    }
}

QVariant CBlockrunner::getVariable(const QString &name)
{
    CBlockVariables::Ref ref;
    return m_variables.read(ref, name);
}

QVariant CBlockrunner::getList(const QString &name, const QString &opcode, const QString &item,
                               int index)
{
    return m_lists.read(name, opcode, item, index);
}

int CBlockrunner::getSoundVolume()
{
    if (m_bPageEngine)
        return m_sound.volume;
    // The cast gives null when the page has no engine or one of another class.
    CBlockrunner *engine = m_pPage ? qobject_cast<CBlockrunner *>(m_pPage->getEngine()) : nullptr;
    // Without a page engine the object keeps its own volume.
    return engine && engine != this ? engine->m_sound.volume : m_sound.volume;
}

void CBlockrunner::setSoundVolume(int volume)
{
    // Picks the engine getSoundVolume reads from, so a volume set by one object is what the others
    // on the page get.
    CBlockrunner *engine = m_bPageEngine || !m_pPage
                               ? this
                               : qobject_cast<CBlockrunner *>(m_pPage->getEngine());
    (engine ? engine : this)->m_sound.volume = volume;
}

bool CBlockrunner::isSoundPlaying(const QString &guid)
{
    CBlockrunner *engine = m_bPageEngine || !m_pPage
                               ? this
                               : qobject_cast<CBlockrunner *>(m_pPage->getEngine());
    return (engine ? engine : this)->m_sound.playing.value(guid, false);
}

namespace {

// The video object of the engine's page that `guid` names, else null.
CKVRootObject *videoObject(CBlockrunner *engine, const QString &guid)
{
    // The lookup settles all pending moves and gives null without a page, so the video queries
    // need no page test of their own.
    CKVRootObject *object = engine->GetRootObjByGUID(guid);
    return object && object->GetType() == kTypeVideo ? object : nullptr;
}

} // namespace

bool CBlockrunner::isVideoPlaying(const QString &guid)
{
    CKVRootObject *video = videoObject(this, guid);
    bool playing = false;
    // A failed read of the property counts as not playing.
    return video && SpecialPropertyGet::plainGet(video, kVideoPlaying, playing) && playing;
}

int CBlockrunner::getVideoVolume(const QString &guid)
{
    CKVRootObject *video = videoObject(this, guid);
    qint32 volume = 0;
    // A missing video and an unreadable volume both read as 0, the same as a silent one.
    return video && SpecialPropertyGet::plainGet(video, kVideoVolume, volume) ? int(volume) : 0;
}

QString CBlockrunner::getVideoProgress(const QString &guid)
{
    CKVRootObject *video = videoObject(this, guid);
    qint64 seconds = 0;
    // The empty text tells a missing or unreadable video from one at its start, which reads 00:00.
    if (!video || !SpecialPropertyGet::plainGet(video, kVideoPosition, seconds))
        return QString();
    return generateVideoPosition(seconds);
}

double CBlockrunner::getTimerElapsed()
{
    return m_pPage ? m_pPage->timerElapsed() : 0;
}

void CBlockrunner::initTimer()
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    if (doc)
        doc->doCommand(QVariantMap());
}

QString CBlockrunner::settingJson(const QString &id, const QString &value)
{
    // For id a and value b the text is {"settings":[{"id":"a","value":"b"}]}. Building it as JSON
    // objects escapes quotes in either string, and the value is written as a string even when it
    // holds a number.
    QJsonObject entry;
    entry.insert(QStringLiteral("id"), id);
    entry.insert(QStringLiteral("value"), value);
    QJsonObject top;
    top.insert(QStringLiteral("settings"), QJsonArray{entry});
    return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

void CBlockrunner::setJsonSetting(const QString &id, const QString &value)
{
    if (m_pRootObject)
        m_pRootObject->SetSettingJson(settingJson(id, value), false, false);
}
