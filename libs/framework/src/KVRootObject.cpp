// Bodies of the root level. A kind may call any operation qualified
// (CKVRootObject::setSize(...)); that call must behave as the CBaseObject
// default, so each body hands over to it. Every page object is a CBaseObject;
// for anything else the bodies answer empty values.

#include "framework/KVRootObject.h"

#include "framework/BaseObject.h"

#include <qimageex/QImageEx.h>

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace {

// Yields null when the object is not a CBaseObject, which is the case the empty answers serve. The
// same happens while CKVRootObject's own constructor or destructor runs, because the CBaseObject
// part does not exist at that point.
CBaseObject *base(CKVRootObject *obj)
{
    return dynamic_cast<CBaseObject *>(obj);
}

// Const operations need their own helper, because dynamic_cast cannot remove const from this.
const CBaseObject *constBase(const CKVRootObject *obj)
{
    return dynamic_cast<const CBaseObject *>(obj);
}

// The answer of reference-returning operations on objects without shared state.
template<typename T>
T &fallback()
{
    // There is one value per type and thread, reset on each call. A returned reference stays valid
    // for the life of the thread, but what a caller writes through it is gone after the next call:
    // append 3 to the list, ask again, and the list is empty.
    thread_local T value;
    value = T();
    return value;
}

} // namespace

CKVRootObject::~CKVRootObject() = default;

// Wraps the bytes in a read-only stream placed at their start and passes it to the stream
// overload. The argument is a QDataStream, so overload resolution cannot lead back here. The call
// is unqualified, which lets a kind's own version handle the data.
bool CKVRootObject::SetSpecialProperty(int id, const QByteArray &bytes, bool flag)
{
    QDataStream stream(bytes);
    return SetSpecialProperty(id, stream, flag);
}

// Lets callers with a plain QImage use the QImageEx overload. The out image is overwritten even
// when the call fails, so its old content does not survive; rect is passed straight through.
bool CKVRootObject::getObjectSelectionBouding(QImage &out, QRect &rect)
{
    QImageEx picture;
    const bool ok = getObjectSelectionBouding(picture, rect);
    out = picture;
    return ok;
}

// Flattens a settings text into id and value pairs. For
// {"settings":[{"id":"w","value":12.5},{"id":"on","value":true}]} the map holds w = "12.5" and on
// = "true". False means the text did not parse, its root is no object, or "settings" is no array;
// an empty array is a success with no entries.
bool CKVRootObject::ParseSettingJson(const QString &json, QMap<QString, QString> &out)
{
    // Cleared before parsing, so a failed call leaves an empty map instead of earlier settings.
    out.clear();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonValue settings = doc.object().value(QLatin1String("settings"));
    if (!settings.isArray())
        return false;
    for (const QJsonValue &row : settings.toArray()) {
        // A row that is not an object turns into an empty one, has no id and is skipped below. An
        // id given as a number also reads as empty text and drops its row.
        const QJsonObject entry = row.toObject();
        const QString id = entry.value(QLatin1String("id")).toString();
        if (id.isEmpty())
            continue;
        const QJsonValue value = entry.value(QLatin1String("value"));
        QString text;
        // The type is tested before conversion because toString() gives empty text for booleans
        // and numbers. A missing or null value, an array or an object does end up as empty text,
        // yet its id is still entered.
        if (value.isBool())
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (value.isDouble())
            text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        else
            text = value.toString();
        // When an id occurs twice, the later row replaces the earlier one.
        out.insert(id, text);
    }
    return true;
}

// The pattern for the bodies that follow: cast, call the CBaseObject version by its qualified
// name, otherwise answer an empty value. A new operation needs the same three parts, with
// constBase() if it is const.
bool CKVRootObject::addTrackingPoint(int x, int y)
{
    // The qualified name switches off virtual dispatch. If a kind's override calls
    // CKVRootObject::addTrackingPoint(x, y), a plain self->addTrackingPoint(x, y) would land in
    // that override again and recurse without end. For the same reason the CBaseObject version
    // must not call back into this one.
    if (auto *self = base(this))
        return self->CBaseObject::addTrackingPoint(x, y);
    return {};
}

// The painter is handed over as it came, without a null test at this level.
void CKVRootObject::OnQPainterDraw(QPainter *painter)
{
    if (auto *self = base(this))
        self->CBaseObject::OnQPainterDraw(painter);
}

void CKVRootObject::onCreateFinished(bool finished)
{
    if (auto *self = base(this))
        self->CBaseObject::onCreateFinished(finished);
}

// For an object that is no CBaseObject the answer is false, so every op counts as not possible.
bool CKVRootObject::canDo(int op)
{
    if (auto *self = base(this))
        return self->CBaseObject::canDo(op);
    return {};
}

void CKVRootObject::setMyPen(const QPen &pen, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setMyPen(pen, undo);
}

// Nothing may be added after the call: this is not used again once it returns, so the body stays
// valid even if the object is gone by then.
void CKVRootObject::Release()
{
    if (auto *self = base(this))
        self->CBaseObject::Release();
}

void CKVRootObject::setMirror(bool mirror, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setMirror(mirror, undo);
}

void CKVRootObject::setFlip(bool flip, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setFlip(flip, undo);
}

// Both flags are passed on unchanged, so a kind that forwards here decides itself about undo and
// notification.
void CKVRootObject::setSize(const QSizeF &size, bool undo, bool notify)
{
    if (auto *self = base(this))
        self->CBaseObject::setSize(size, undo, notify);
}

// A void body cannot report that nothing happened; without a CBaseObject the stream simply stays
// as it was.
void CKVRootObject::SavePropertyForPlayback(QDataStream &stream)
{
    if (auto *self = base(this))
        self->CBaseObject::SavePropertyForPlayback(stream);
}

void CKVRootObject::LoadPropertyForPlayback(QDataStream &stream)
{
    if (auto *self = base(this))
        self->CBaseObject::LoadPropertyForPlayback(stream);
}

bool CKVRootObject::isSupportProperty(int id)
{
    if (auto *self = base(this))
        return self->CBaseObject::isSupportProperty(id);
    return {};
}

// When this level answers false by itself, nothing has been written to the stream and its position
// has not moved.
bool CKVRootObject::GetSpecialProperty(int id, QDataStream &stream)
{
    if (auto *self = base(this))
        return self->CBaseObject::GetSpecialProperty(id, stream);
    return {};
}

// Calls with bytes arrive here too when the kind has no version of its own: the byte overload
// builds a stream, calls this one, and this one calls CBaseObject.
bool CKVRootObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (auto *self = base(this))
        return self->CBaseObject::SetSpecialProperty(id, stream, flag);
    return {};
}

// Without a CBaseObject the stream is left unread, so the action's data is still ahead of the read
// position.
bool CKVRootObject::DoPlaybackActionEx(int action, QDataStream &stream)
{
    if (auto *self = base(this))
        return self->CBaseObject::DoPlaybackActionEx(action, stream);
    return {};
}

// The map is filled in place. On the fallback path it is neither filled nor cleared, so a caller
// that reuses a map must look at the result.
bool CKVRootObject::getAllAttributes(QVariantMap &attributes)
{
    if (auto *self = base(this))
        return self->CBaseObject::getAllAttributes(attributes);
    return {};
}

// The parameter name final is legal because the word is special only in class and virtual function
// declarations.
bool CKVRootObject::setAllAttributes(const QVariantMap &attributes, bool final)
{
    if (auto *self = base(this))
        return self->CBaseObject::setAllAttributes(attributes, final);
    return {};
}

// The fallback path neither accepts nor ignores the event; its accepted flag stays as the sender
// set it. The same holds for the other mouse and key handlers here.
void CKVRootObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (auto *self = base(this))
        self->CBaseObject::mouseDoubleClickEvent(event);
}

void CKVRootObject::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (auto *self = base(this))
        self->CBaseObject::mousePressEvent(event);
}

void CKVRootObject::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (auto *self = base(this))
        self->CBaseObject::mouseMoveEvent(event);
}

void CKVRootObject::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (auto *self = base(this))
        self->CBaseObject::mouseReleaseEvent(event);
}

// The fallback answers false before a single byte is written, so the stream needs no rewinding in
// that case.
bool CKVRootObject::save(QDataStream &stream)
{
    if (auto *self = base(this))
        return self->CBaseObject::save(stream);
    return {};
}

// Likewise, the fallback reads nothing, and a reader that goes on after false still stands at the
// start of this object's data.
bool CKVRootObject::load(QDataStream &stream)
{
    if (auto *self = base(this))
        return self->CBaseObject::load(stream);
    return {};
}

// The JSON object is passed by reference for filling in and keeps its earlier content when the
// fallback answers.
bool CKVRootObject::saveJson(QJsonObject &json)
{
    if (auto *self = base(this))
        return self->CBaseObject::saveJson(json);
    return {};
}

bool CKVRootObject::loadJson(const QJsonObject &json)
{
    if (auto *self = base(this))
        return self->CBaseObject::loadJson(json);
    return {};
}

// The picture comes back through out and only the success through the result; the fallback leaves
// out untouched, so test the result before using the image.
bool CKVRootObject::getImageCache(QImage &out, const QRectF &rect, int flags, double scale)
{
    if (auto *self = base(this))
        return self->CBaseObject::getImageCache(out, rect, flags, scale);
    return {};
}

// The fallback is an empty path, which isEmpty() detects.
QPainterPath CKVRootObject::getMotionPath()
{
    if (auto *self = base(this))
        return self->CBaseObject::getMotionPath();
    return {};
}

void CKVRootObject::regenMotionPath()
{
    if (auto *self = base(this))
        self->CBaseObject::regenMotionPath();
}

void CKVRootObject::regenRegionShape(QGraphicsItem *item)
{
    if (auto *self = base(this))
        self->CBaseObject::regenRegionShape(item);
}

// The first const operation: base() would not accept this here, so the const helper is used. The
// fallback type is 0.
int CKVRootObject::GetType() const
{
    if (auto *self = constBase(this))
        return self->CBaseObject::GetType();
    return {};
}

int CKVRootObject::GetSubType() const
{
    if (auto *self = constBase(this))
        return self->CBaseObject::GetSubType();
    return {};
}

void CKVRootObject::SetSubType(int subType)
{
    if (auto *self = base(this))
        self->CBaseObject::SetSubType(subType);
}

QString CKVRootObject::getObjName() const
{
    if (auto *self = constBase(this))
        return self->CBaseObject::getObjName();
    return {};
}

void CKVRootObject::setObjName(const QString &name)
{
    if (auto *self = base(this))
        self->CBaseObject::setObjName(name);
}

// Unlike getObjName() this is not const, so it cannot be called through a const pointer. The
// fallback is an empty text.
QString CKVRootObject::getObjectGUID()
{
    if (auto *self = base(this))
        return self->CBaseObject::getObjectGUID();
    return {};
}

void CKVRootObject::setObjectGUID(const QString &guid)
{
    if (auto *self = base(this))
        self->CBaseObject::setObjectGUID(guid);
}

// The fallback id is 0, which the caller cannot tell from an object whose stored id is 0.
qint64 CKVRootObject::getObjId() const
{
    if (auto *self = constBase(this))
        return self->CBaseObject::getObjId();
    return {};
}

void CKVRootObject::setObjId(qint64 id)
{
    if (auto *self = base(this))
        self->CBaseObject::setObjId(id);
}

// Leads from the object to its scene item and may be null. The scene's handle search goes the
// other way, casting a QGraphicsItem to CKVRootObject.
QGraphicsItem *CKVRootObject::GetGraphicsItemPtr()
{
    if (auto *self = base(this))
        return self->CBaseObject::GetGraphicsItemPtr();
    return {};
}

// The localize pointer is passed on unchecked; the fallback path ignores it and gives an empty
// text.
QString CKVRootObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (auto *self = base(this))
        return self->CBaseObject::getLocalDisplayInfo(key, localize);
    return {};
}

// Returns a reference, so {} is not possible here: it would bind to nothing that outlives the
// call. The fallback list is shared by all such objects on the thread, so changes to it must not
// be relied upon.
QList<int> &CKVRootObject::supportedActions()
{
    if (auto *self = base(this))
        return self->CBaseObject::supportedActions();
    return fallback<QList<int>>();
}

// Null on the fallback path, so callers that follow the page pointer have to test it.
IKvPage *CKVRootObject::getBelongPage()
{
    if (auto *self = base(this))
        return self->CBaseObject::getBelongPage();
    return {};
}

void CKVRootObject::setBelongPage(IKvPage *page)
{
    if (auto *self = base(this))
        self->CBaseObject::setBelongPage(page);
}

// The document can be null here just as the page can; one does not vouch for the other, as each
// call makes its own cast.
IDocument *CKVRootObject::getDocument()
{
    if (auto *self = base(this))
        return self->CBaseObject::getDocument();
    return {};
}

// A null result also ends a climb through the parents, so a loop that stops at null handles the
// fallback without a special case.
CKVRootObject *CKVRootObject::parentObject()
{
    if (auto *self = base(this))
        return self->CBaseObject::parentObject();
    return {};
}

void CKVRootObject::setParentObject(CKVRootObject *parent, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setParentObject(parent, undo);
}

// The fallback is an empty list, not an error, so a loop over the children just does nothing.
QList<CKVRootObject *> CKVRootObject::getChildObjects(int mode)
{
    if (auto *self = base(this))
        return self->CBaseObject::getChildObjects(mode);
    return {};
}

// The fallback false reads as hidden.
bool CKVRootObject::isVisible()
{
    if (auto *self = base(this))
        return self->CBaseObject::isVisible();
    return {};
}

void CKVRootObject::setVisible(bool visible, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setVisible(visible, undo);
}

bool CKVRootObject::isShowContent()
{
    if (auto *self = base(this))
        return self->CBaseObject::isShowContent();
    return {};
}

void CKVRootObject::setShowContent(bool show, bool undo, bool notify, bool update)
{
    if (auto *self = base(this))
        self->CBaseObject::setShowContent(show, undo, notify, update);
}

bool CKVRootObject::groupShowContent()
{
    if (auto *self = base(this))
        return self->CBaseObject::groupShowContent();
    return {};
}

// Here the fallback false reads as unlocked, the permissive answer, in contrast to isVisible(),
// where false is the restrictive one.
bool CKVRootObject::isLocked()
{
    if (auto *self = base(this))
        return self->CBaseObject::isLocked();
    return {};
}

void CKVRootObject::setLocked(bool locked, bool undo, bool notify)
{
    if (auto *self = base(this))
        self->CBaseObject::setLocked(locked, undo, notify);
}

bool CKVRootObject::groupLocked()
{
    if (auto *self = base(this))
        return self->CBaseObject::groupLocked();
    return {};
}

// False does not prove that there is content: the fallback also gives false, although such an
// object answers empty values elsewhere.
bool CKVRootObject::isEmpty()
{
    if (auto *self = base(this))
        return self->CBaseObject::isEmpty();
    return {};
}

bool CKVRootObject::isPreview()
{
    if (auto *self = base(this))
        return self->CBaseObject::isPreview();
    return {};
}

// The fallback false makes such an object look as if its creation were still going on, so do not
// wait in a loop for true.
bool CKVRootObject::isCreateFinished()
{
    if (auto *self = base(this))
        return self->CBaseObject::isCreateFinished();
    return {};
}

bool CKVRootObject::isChannelObject()
{
    if (auto *self = base(this))
        return self->CBaseObject::isChannelObject();
    return {};
}

bool CKVRootObject::isMaskObject()
{
    if (auto *self = base(this))
        return self->CBaseObject::isMaskObject();
    return {};
}

// May be null; a caller must not take for granted that it gets the object itself back.
CKVRootObject *CKVRootObject::bodyObject()
{
    if (auto *self = base(this))
        return self->CBaseObject::bodyObject();
    return {};
}

bool CKVRootObject::isClipMask()
{
    if (auto *self = base(this))
        return self->CBaseObject::isClipMask();
    return {};
}

void CKVRootObject::doSelected(bool select, int flags)
{
    if (auto *self = base(this))
        self->CBaseObject::doSelected(select, flags);
}

bool CKVRootObject::motionCanBePath()
{
    if (auto *self = base(this))
        return self->CBaseObject::motionCanBePath();
    return {};
}

// The fallback is the point (0, 0), which is also an ordinary position, so it cannot serve as a
// sign of failure.
QPointF CKVRootObject::getPos()
{
    if (auto *self = base(this))
        return self->CBaseObject::getPos();
    return {};
}

void CKVRootObject::setPos(const QPointF &pos, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setPos(pos, undo);
}

// A default QSizeF is -1 by -1, not 0 by 0. Check isValid() or isEmpty() before calculating:
// halving the fallback for a centre would give -0.5.
QSizeF CKVRootObject::getSize()
{
    if (auto *self = base(this))
        return self->CBaseObject::getSize();
    return {};
}

// Differs from the fallback of getSize(): a default QRectF has zero width and height at the
// origin.
QRectF CKVRootObject::getClientRect()
{
    if (auto *self = base(this))
        return self->CBaseObject::getClientRect();
    return {};
}

QPainterPath CKVRootObject::getClientPath()
{
    if (auto *self = base(this))
        return self->CBaseObject::getClientPath();
    return {};
}

// A default QSize is also -1 by -1, so a pixel count taken from it would be 1, not 0. isEmpty() is
// true for it.
QSize CKVRootObject::getImageSize()
{
    if (auto *self = base(this))
        return self->CBaseObject::getImageSize();
    return {};
}

// The fallback 0.0 is the same as an unrotated object.
double CKVRootObject::getRotate()
{
    if (auto *self = base(this))
        return self->CBaseObject::getRotate();
    return {};
}

void CKVRootObject::setRotate(double degrees, const QPointF &pivot, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setRotate(degrees, pivot, undo);
}

void CKVRootObject::rotateObj(double degrees, bool aboutCentre)
{
    if (auto *self = base(this))
        self->CBaseObject::rotateObj(degrees, aboutCentre);
}

// The fallback polygon has no points at all, so test its size before indexing corners.
QPolygonF CKVRootObject::getRotateObjPos()
{
    if (auto *self = base(this))
        return self->CBaseObject::getRotateObjPos();
    return {};
}

// The four values travel in a single call, so a kind that overrides this must forward position,
// size and angle together or the default sees only part of the change.
void CKVRootObject::setCenterPos(const QPointF &centre, const QSizeF &size, double angle, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setCenterPos(centre, size, angle, undo);
}

void CKVRootObject::translate(const QPointF &delta, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::translate(delta, undo);
}

double CKVRootObject::getZorder()
{
    if (auto *self = base(this))
        return self->CBaseObject::getZorder();
    return {};
}

// a and b are only passed through, so their meaning rests with the CBaseObject version and the
// kinds that override it.
void CKVRootObject::setZorder(double z, int a, int b)
{
    if (auto *self = base(this))
        self->CBaseObject::setZorder(z, a, b);
}

bool CKVRootObject::isMirror()
{
    if (auto *self = base(this))
        return self->CBaseObject::isMirror();
    return {};
}

bool CKVRootObject::isFlip()
{
    if (auto *self = base(this))
        return self->CBaseObject::isFlip();
    return {};
}

// The fallback is 0, not 100, although the setters take a percentage.
int CKVRootObject::getOpacityEx()
{
    if (auto *self = base(this))
        return self->CBaseObject::getOpacityEx();
    return {};
}

void CKVRootObject::setOpacityEx(int percent, bool final)
{
    if (auto *self = base(this))
        self->CBaseObject::setOpacityEx(percent, final);
}

// A separate operation with its own default, not a shorthand for setOpacityEx(): a kind that
// overrides one does not thereby change the other.
void CKVRootObject::setOpacity(int percent)
{
    if (auto *self = base(this))
        self->CBaseObject::setOpacity(percent);
}

void CKVRootObject::setHandlesDisable(int action, bool disable)
{
    if (auto *self = base(this))
        self->CBaseObject::setHandlesDisable(action, disable);
}

void CKVRootObject::setShowHandles(QGraphicsItem *item, bool show, bool update)
{
    if (auto *self = base(this))
        self->CBaseObject::setShowHandles(item, show, update);
}

void CKVRootObject::updataHandlePosition()
{
    if (auto *self = base(this))
        self->CBaseObject::updataHandlePosition();
}

// Expects item coordinates; selectedHandleAt() in the page scene maps the point before calling. It
// returns the action code as an int, and the scene reads ACT_NONE and ACT_MOVE as no handle hit.
int CKVRootObject::HitTestHandle(const QPointF &itemPos)
{
    if (auto *self = base(this))
        return self->CBaseObject::HitTestHandle(itemPos);
    return {};
}

// Takes a scene point, unlike HitTestHandle(). The fallback does not write action, so the caller
// should give it a starting value or read it only after true.
bool CKVRootObject::CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action)
{
    if (auto *self = base(this))
        return self->CBaseObject::CheckHitTestHandlers(scenePos, action);
    return {};
}

bool CKVRootObject::isActionResize()
{
    if (auto *self = base(this))
        return self->CBaseObject::isActionResize();
    return {};
}

// The fallback is the plain number 0, not a named CObjAction value.
int CKVRootObject::getCurrentAction()
{
    if (auto *self = base(this))
        return self->CBaseObject::getCurrentAction();
    return {};
}

// An empty text from the fallback names no cursor, so the caller has to keep or choose one itself.
QString CKVRootObject::getCurrentCursor(const QPointF &itemPos, Qt::KeyboardModifiers modifiers)
{
    if (auto *self = base(this))
        return self->CBaseObject::getCurrentCursor(itemPos, modifiers);
    return {};
}

// QGraphicsItem has an update() too, so the qualification also fixes which class the lookup starts
// in.
void CKVRootObject::update()
{
    if (auto *self = base(this))
        self->CBaseObject::update();
}

void CKVRootObject::updateEx(const QRectF &rect)
{
    if (auto *self = base(this))
        self->CBaseObject::updateEx(rect);
}

void CKVRootObject::updateAfterObjRectChanged(QGraphicsItem *item, bool b)
{
    if (auto *self = base(this))
        self->CBaseObject::updateAfterObjRectChanged(item, b);
}

void CKVRootObject::recalHandlePosData()
{
    if (auto *self = base(this))
        self->CBaseObject::recalHandlePosData();
}

int CKVRootObject::getVPRotateType()
{
    if (auto *self = base(this))
        return self->CBaseObject::getVPRotateType();
    return {};
}

void CKVRootObject::setVPRotateType(int type)
{
    if (auto *self = base(this))
        self->CBaseObject::setVPRotateType(type);
}

// Type, degree and alignment are separate operations with separate defaults; the fallback degree
// is 0.0.
double CKVRootObject::getVPRotateDegree()
{
    if (auto *self = base(this))
        return self->CBaseObject::getVPRotateDegree();
    return {};
}

void CKVRootObject::setVPRotateDegree(double degrees)
{
    if (auto *self = base(this))
        self->CBaseObject::setVPRotateDegree(degrees);
}

// The fallback is an empty text, so code that compares the anchor with known names needs a branch
// for no match.
QString CKVRootObject::getVPResizeAlign()
{
    if (auto *self = base(this))
        return self->CBaseObject::getVPResizeAlign();
    return {};
}

void CKVRootObject::setVPResizeAlign(const QString &anchor)
{
    if (auto *self = base(this))
        self->CBaseObject::setVPResizeAlign(anchor);
}

bool CKVRootObject::isVPDraggable()
{
    if (auto *self = base(this))
        return self->CBaseObject::isVPDraggable();
    return {};
}

void CKVRootObject::setVPDraggable(bool draggable)
{
    if (auto *self = base(this))
        self->CBaseObject::setVPDraggable(draggable);
}

// An invalid QVariant is the fallback, so a command that succeeds without a result may look the
// same as one that was not run.
QVariant CKVRootObject::execCommand(const QString &name, const QVariantList &args)
{
    if (auto *self = base(this))
        return self->CBaseObject::execCommand(name, args);
    return {};
}

// Returns the map by value, so changing the result does not change the object; setOtherParams() is
// the way back.
QVariantMap CKVRootObject::getOtherParams()
{
    if (auto *self = base(this))
        return self->CBaseObject::getOtherParams();
    return {};
}

// The fallback is an invalid QVariant, which toInt() or toString() would silently turn into 0 or
// empty text. Check isValid() where that matters.
QVariant CKVRootObject::getOtherParams(const QString &key)
{
    if (auto *self = base(this))
        return self->CBaseObject::getOtherParams(key);
    return {};
}

// The first argument selects the overload. A bool as the second would fit both, since true
// converts to QVariant, but a QString does not convert to QVariantMap.
void CKVRootObject::setOtherParams(const QString &key, const QVariant &value)
{
    if (auto *self = base(this))
        self->CBaseObject::setOtherParams(key, value);
}

// The map version carries an undo flag, which the key version has no place for.
void CKVRootObject::setOtherParams(const QVariantMap &params, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setOtherParams(params, undo);
}

// Returns the data through the stream and the success as bool; on the fallback path nothing is
// appended.
bool CKVRootObject::GetAttribute(int id, QDataStream &stream)
{
    if (auto *self = base(this))
        return self->CBaseObject::GetAttribute(id, stream);
    return {};
}

// Record and undo are neighbouring bools, so swapping them compiles without complaint; keep the
// order when forwarding from an override.
bool CKVRootObject::SetAttribute(int id, QDataStream &stream, bool record, bool undo)
{
    if (auto *self = base(this))
        return self->CBaseObject::SetAttribute(id, stream, record, undo);
    return {};
}

// Has two image results, the return value and out. The fallback returns a null image and leaves
// out as it was, so the two can disagree.
QImage CKVRootObject::getImageBySpecialProperty(QImage &out, int w, int h, bool keepAspect, int id, const QByteArray &bytes)
{
    if (auto *self = base(this))
        return self->CBaseObject::getImageBySpecialProperty(out, w, h, keepAspect, id, bytes);
    return {};
}

// The text is returned through out, which keeps its old content when the fallback answers false.
bool CKVRootObject::GetSettingJson(QString &out)
{
    if (auto *self = base(this))
        return self->CBaseObject::GetSettingJson(out);
    return {};
}

bool CKVRootObject::SetSettingJson(const QString &json, bool record, bool undo)
{
    if (auto *self = base(this))
        return self->CBaseObject::SetSettingJson(json, record, undo);
    return {};
}

QString CKVRootObject::getMotionJson()
{
    if (auto *self = base(this))
        return self->CBaseObject::getMotionJson();
    return {};
}

void CKVRootObject::setMotionJson(const QString &json, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setMotionJson(json, undo);
}

void CKVRootObject::setTempValue(const QString &key, const QVariant &value)
{
    if (auto *self = base(this))
        self->CBaseObject::setTempValue(key, value);
}

// A key that was never set and the fallback path need not be told apart by the caller if it treats
// an invalid QVariant as no value.
QVariant CKVRootObject::getTempValue(const QString &key)
{
    if (auto *self = base(this))
        return self->CBaseObject::getTempValue(key);
    return {};
}

bool CKVRootObject::setActionProperty(int id, const QVariant &value, int flag)
{
    if (auto *self = base(this))
        return self->CBaseObject::setActionProperty(id, value, flag);
    return {};
}

// A QDataStream pointer matches this overload exactly, so it is not converted into a QVariant for
// the one above. The pointer goes on without a null test.
bool CKVRootObject::setActionProperty(int id, QDataStream *stream, int flag)
{
    if (auto *self = base(this))
        return self->CBaseObject::setActionProperty(id, stream, flag);
    return {};
}

QVariant CKVRootObject::getActionProperty(int id, int a, int b)
{
    if (auto *self = base(this))
        return self->CBaseObject::getActionProperty(id, a, b);
    return {};
}

// Null for anything that is no CBaseObject, so test the pointer before reading members through it.
CObjectData *CKVRootObject::getObjectData()
{
    if (auto *self = base(this))
        return self->CBaseObject::getObjectData();
    return {};
}

void CKVRootObject::showToolPanel(const QStringList &panels)
{
    if (auto *self = base(this))
        self->CBaseObject::showToolPanel(panels);
}

// The fallback is a null QImage, whose width and height are 0; isNull() is the test to use.
QImage CKVRootObject::getImage()
{
    if (auto *self = base(this))
        return self->CBaseObject::getImage();
    return {};
}

// Buffer and size belong together and are passed on as given. The fallback writes nothing to the
// buffer, so its bytes mean nothing after a null image.
QImage CKVRootObject::getImageByName(const QString &name, void *out, int outSize)
{
    if (auto *self = base(this))
        return self->CBaseObject::getImageByName(name, out, outSize);
    return {};
}

// The fallback reports false and does not clear out, so an image left from an earlier call must
// not be taken for the preview.
bool CKVRootObject::getPreviewImage(QImage &out, int w, int h, bool keepAspect, int flags)
{
    if (auto *self = base(this))
        return self->CBaseObject::getPreviewImage(out, w, h, keepAspect, flags);
    return {};
}

bool CKVRootObject::loadFromFile(const QString &path)
{
    if (auto *self = base(this))
        return self->CBaseObject::loadFromFile(path);
    return {};
}

bool CKVRootObject::loadFromImage(const QImage &image)
{
    if (auto *self = base(this))
        return self->CBaseObject::loadFromImage(image);
    return {};
}

// The QImage overload near the top ends up here. When the fallback answers false, that overload
// still copies its freshly built picture to the caller.
bool CKVRootObject::getObjectSelectionBouding(QImageEx &out, QRect &rect)
{
    if (auto *self = base(this))
        return self->CBaseObject::getObjectSelectionBouding(out, rect);
    return {};
}

// The int selects among masks, and null is the fallback for every kind.
CKVRootObject *CKVRootObject::getMaskObject(int kind)
{
    if (auto *self = base(this))
        return self->CBaseObject::getMaskObject(kind);
    return {};
}

int CKVRootObject::getMaskType()
{
    if (auto *self = base(this))
        return self->CBaseObject::getMaskType();
    return {};
}

MaskItem *CKVRootObject::getMaskItem(int kind)
{
    if (auto *self = base(this))
        return self->CBaseObject::getMaskItem(kind);
    return {};
}

// False from the fallback means the mask pointer was not looked at, so whoever made the mask still
// has to deal with it.
bool CKVRootObject::addMaskObject(CKVRootObject *mask, bool replace, bool undo)
{
    if (auto *self = base(this))
        return self->CBaseObject::addMaskObject(mask, replace, undo);
    return {};
}

bool CKVRootObject::deleteMaskObject(int kind)
{
    if (auto *self = base(this))
        return self->CBaseObject::deleteMaskObject(kind);
    return {};
}

bool CKVRootObject::removeMaskObject(int kind, bool undo)
{
    if (auto *self = base(this))
        return self->CBaseObject::removeMaskObject(kind, undo);
    return {};
}

// Several bools surround the rectangle and density; an override that forwards here must keep their
// order, as the compiler would accept a mix-up.
bool CKVRootObject::addMaskImage(const QImage &mask, bool a, bool b, const QRectF &rect, double density, bool inverted, bool undo)
{
    if (auto *self = base(this))
        return self->CBaseObject::addMaskImage(mask, a, b, rect, density, inverted, undo);
    return {};
}

void CKVRootObject::enableMaskObject(int kind)
{
    if (auto *self = base(this))
        self->CBaseObject::enableMaskObject(kind);
}

// Sets a given state, whereas enableMaskObject() takes no state and leaves it to the default what
// becomes of the flag.
void CKVRootObject::setEnableMaskObject(int kind, bool enable, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setEnableMaskObject(kind, enable, undo);
}

void CKVRootObject::invertMaskObject(int kind)
{
    if (auto *self = base(this))
        self->CBaseObject::invertMaskObject(kind);
}

void CKVRootObject::setInvertMaskObject(int kind, bool invert, bool undo)
{
    if (auto *self = base(this))
        self->CBaseObject::setInvertMaskObject(kind, invert, undo);
}

// Handed around as an int whose setter names it bits; the fallback 0 has no bit set.
int CKVRootObject::maskSelectState()
{
    if (auto *self = base(this))
        return self->CBaseObject::maskSelectState();
    return {};
}

void CKVRootObject::setMaskSelectState(int bits, bool notify)
{
    if (auto *self = base(this))
        self->CBaseObject::setMaskSelectState(bits, notify);
}

bool CKVRootObject::maskToAlphaChannel(int bits)
{
    if (auto *self = base(this))
        return self->CBaseObject::maskToAlphaChannel(bits);
    return {};
}

void CKVRootObject::initLayerStyle()
{
    if (auto *self = base(this))
        self->CBaseObject::initLayerStyle();
}

void CKVRootObject::clearLayerEffectCache(int flags)
{
    if (auto *self = base(this))
        self->CBaseObject::clearLayerEffectCache(flags);
}

// Takes the item separately from the object, and both pointer and stream are passed on untouched.
bool CKVRootObject::SaveBaseData(QDataStream &stream, QGraphicsItem *item)
{
    if (auto *self = base(this))
        return self->CBaseObject::SaveBaseData(stream, item);
    return {};
}

// Must read what the counterpart wrote, so a kind that overrides one of the pair should keep the
// other in step.
bool CKVRootObject::LoadBaseData(QDataStream &stream, QGraphicsItem *item)
{
    if (auto *self = base(this))
        return self->CBaseObject::LoadBaseData(stream, item);
    return {};
}

bool CKVRootObject::SaveJsonBaseData(QJsonObject &json)
{
    if (auto *self = base(this))
        return self->CBaseObject::SaveJsonBaseData(json);
    return {};
}

bool CKVRootObject::LoadJsonBaseData(const QJsonObject &json)
{
    if (auto *self = base(this))
        return self->CBaseObject::LoadJsonBaseData(json);
    return {};
}

// Has no result, so a record that was dropped on the fallback path goes unnoticed by the caller.
void CKVRootObject::RecordAction(int action, const QByteArray &bytes)
{
    if (auto *self = base(this))
        self->CBaseObject::RecordAction(action, bytes);
}

void CKVRootObject::setAfterLoad(bool afterLoad)
{
    if (auto *self = base(this))
        self->CBaseObject::setAfterLoad(afterLoad);
}

bool CKVRootObject::isAfterLoad()
{
    if (auto *self = base(this))
        return self->CBaseObject::isAfterLoad();
    return {};
}

// The item comes as an argument because CKVRootObject is not itself a QGraphicsItem type here; the
// default works on the item it is given.
void CKVRootObject::paint(QGraphicsItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (auto *self = base(this))
        self->CBaseObject::paint(item, painter, option, widget);
}

// A kind that overrides this and forwards should forward endPaint() as well, or the default sees
// an opening call without its close.
void CKVRootObject::beginPaint()
{
    if (auto *self = base(this))
        self->CBaseObject::beginPaint();
}

void CKVRootObject::endPaint()
{
    if (auto *self = base(this))
        self->CBaseObject::endPaint();
}

bool CKVRootObject::isPaintIntoImage()
{
    if (auto *self = base(this))
        return self->CBaseObject::isPaintIntoImage();
    return {};
}

void CKVRootObject::keyPressEvent(QKeyEvent *event)
{
    if (auto *self = base(this))
        self->CBaseObject::keyPressEvent(event);
}

void CKVRootObject::keyReleaseEvent(QKeyEvent *event)
{
    if (auto *self = base(this))
        self->CBaseObject::keyReleaseEvent(event);
}

void CKVRootObject::clearPointList()
{
    if (auto *self = base(this))
        self->CBaseObject::clearPointList();
}

void CKVRootObject::PopupObjectMenu(const QPoint &screenPos)
{
    if (auto *self = base(this))
        self->CBaseObject::PopupObjectMenu(screenPos);
}

void CKVRootObject::updateRectChanged()
{
    if (auto *self = base(this))
        self->CBaseObject::updateRectChanged();
}

// A default QPen is a solid black line of width 1, not an absent pen, so the fallback would draw
// if used.
QPen CKVRootObject::getMyPen()
{
    if (auto *self = base(this))
        return self->CBaseObject::getMyPen();
    return {};
}

// The fallback 0 does not match the width 1 of the pen from getMyPen(), so do not treat the two as
// interchangeable for an object that is no CBaseObject.
int CKVRootObject::getMyPenWidth()
{
    if (auto *self = base(this))
        return self->CBaseObject::getMyPenWidth();
    return {};
}

void CKVRootObject::setMyPenColor(const QColor &color)
{
    if (auto *self = base(this))
        self->CBaseObject::setMyPenColor(color);
}

void CKVRootObject::setMyPenWidth(int width)
{
    if (auto *self = base(this))
        self->CBaseObject::setMyPenWidth(width);
}

// The second operation that returns a reference. Do not hold the fallback across another call: the
// same storage is reset for the next object on this thread, and both references name one value.
CPageBgProp &CKVRootObject::fillProperty()
{
    if (auto *self = base(this))
        return self->CBaseObject::fillProperty();
    return fallback<CPageBgProp>();
}

// May be null, so an action that wants to push an undo step has to test the stack first.
CUndoRedo *CKVRootObject::undoStack()
{
    if (auto *self = base(this))
        return self->CBaseObject::undoStack();
    return {};
}

