// CBaseObject: the object's record (base data) and playback.
//
// Base data: quint16 version 1, then one QByteArray holding a QVariantMap, so a
// kind's own fields always start at a known place. Keys a newer writer added
// are kept and written back.

#include "framework/BaseObject.h"
#include "framework/BlockEngine.h"

#include "BaseObjectState.h"
#include "BaseObject_p.h"
#include "ObjectGuids.h"
#include "framework/BoundedStream.h"

#include <QDataStream>
#include <QSet>

#include <limits>

namespace {

// Turns an object's common state into a versioned binary record and back, and copies that state
// directly between two live objects. Each route captures a state struct first and hands it to
// applyBaseState(), where the object's fields are set. Loading starts from the object's present
// state, overlays the keys found in the record and applies the result only once every check has
// passed, so a refused record leaves the object as it was. A direct copy applies the same rules
// without going through a stream. The playback and attribute methods at the end are base versions
// that do nothing or report false.
constexpr quint16 kBaseDataVersion = 1;

namespace StoreKey {
// These strings are the stored format, shared by SaveBaseData() and LoadBaseData(). Changing one
// would make the value in existing records count as an unknown key, and the field would silently
// keep what the object already had.
const QString Guid = QStringLiteral("guid");
const QString Name = QStringLiteral("name");
const QString SubType = QStringLiteral("subtype");
const QString Pos = QStringLiteral("pos");
const QString Rect = QStringLiteral("rect");
const QString Rotate = QStringLiteral("rotate");
const QString Z = QStringLiteral("z");
const QString Visible = QStringLiteral("visible");
const QString ShowContent = QStringLiteral("showContent");
const QString Locked = QStringLiteral("locked");
const QString Mirror = QStringLiteral("mirror");
const QString Flip = QStringLiteral("flip");
const QString Opacity = QStringLiteral("opacity");
const QString Pen = QStringLiteral("pen");
const QString Fill = QStringLiteral("fill");
const QString Other = QStringLiteral("other");
const QString VPRotateType = QStringLiteral("vpRotateType");
const QString VPRotateDegree = QStringLiteral("vpRotateDegree");
const QString VPResizeAlign = QStringLiteral("vpResizeAlign");
const QString VPDraggable = QStringLiteral("vpDraggable");
const QString Motion = QStringLiteral("motion");
const QString ObjectData = QStringLiteral("objectData");
const QString Actions = QStringLiteral("actions");
const QString SupportedActions = QStringLiteral("supportedActions");
} // namespace StoreKey

// The keys LoadBaseData() understands; whatever else a record holds is carried along as unknown. A
// key added to StoreKey belongs here too, or its value would be read into its field and also be
// kept among the unknown ones.
const QSet<QString> &knownKeys()
{
    static const QSet<QString> keys{
        StoreKey::Guid,         StoreKey::Name,          StoreKey::SubType,       StoreKey::Pos,
        StoreKey::Rect,         StoreKey::Rotate,        StoreKey::Z,             StoreKey::Visible,
        StoreKey::ShowContent,  StoreKey::Locked,        StoreKey::Mirror,        StoreKey::Flip,
        StoreKey::Opacity,      StoreKey::Pen,           StoreKey::Fill,          StoreKey::Other,
        StoreKey::VPRotateType, StoreKey::VPRotateDegree, StoreKey::VPResizeAlign, StoreKey::VPDraggable,
        StoreKey::Motion,       StoreKey::ObjectData,    StoreKey::Actions,       StoreKey::SupportedActions};
    return keys;
}

// Reads one key of the map into a state field: absent keys leave the field,
// a present key of the wrong kind or value fails the whole record.
class MapReader
{
public:
    // Only a reference to the map is kept, so the map must outlive the reader.
    explicit MapReader(const QVariantMap &map)
        : m_map(map)
    {
    }

    bool ok() const { return m_ok; }
    const QString &failedKey() const { return m_failedKey; }

    // The stored type must match exactly, with no QVariant conversion: the string "true" for a
    // Bool field fails the record instead of becoming true.
    template<typename T>
    void typed(const QString &key, T &field, int type)
    {
        const QVariant value = m_map.value(key);
        if (!value.isValid())
            return;
        if (value.userType() != type)
            return fail(key);
        field = value.value<T>();
    }
    // Takes whichever numeric type was stored, so an Int 90 is read as 90.0, while NaN and
    // infinities fail.
    void number(const QString &key, double &field)
    {
        const QVariant value = m_map.value(key);
        if (!value.isValid())
            return;
        if (!BaseStateIO::isNumber(value) || !qIsFinite(value.toDouble()))
            return fail(key);
        field = value.toDouble();
    }
    // Goes through 64 bits so that a value too large for int is refused rather than wrapped:
    // 3000000000 is above 2147483647 and fails the key.
    void integer(const QString &key, int &field)
    {
        const QVariant value = m_map.value(key);
        if (!value.isValid())
            return;
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!BaseStateIO::isNumber(value) || !ok || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            return fail(key);
        field = int(number);
    }
    // The first failing key is the one remembered for the log; later failures only keep ok()
    // false. Reading goes on after a failure, so callers must test ok() before they use the
    // fields.
    void fail(const QString &key)
    {
        if (m_ok)
            m_failedKey = key;
        m_ok = false;
    }

private:
    const QVariantMap &m_map;
    bool m_ok = true;
    QString m_failedKey;
};

} // namespace

namespace BaseStateIO {

// Bools and numeric strings are left out on purpose of this list, since QVariant would convert
// them to numbers without complaint.
bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// An empty rectangle passes, as zero width or height is allowed; a negative size, NaN or infinity
// does not.
bool isFiniteRect(const QRectF &rect)
{
    return qIsFinite(rect.x()) && qIsFinite(rect.y()) && qIsFinite(rect.width())
        && qIsFinite(rect.height()) && rect.width() >= 0 && rect.height() >= 0;
}

bool isUsablePen(const QPen &pen)
{
    if (!qIsFinite(pen.widthF()) || pen.widthF() < 0)
        return false;
    // Only a custom dash pattern carries values of its own; the built-in styles get theirs from
    // Qt, so there is nothing to check for them.
    const QVector<qreal> dashes = pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QVector<qreal>();
    for (qreal dash : dashes) {
        if (!qIsFinite(dash) || dash < 0)
            return false;
    }
    return qIsFinite(pen.dashOffset()) && qIsFinite(pen.miterLimit());
}

// The stream version must stay the same as in fillBytes(), or the bytes would be decoded
// differently from how they were encoded. The status is tested as well, so a fill whose bytes end
// too early is refused even if load() returns true.
bool readFill(const QByteArray &bytes, CPageBgProp &fill)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    return fill.load(in) && in.status() == QDataStream::Ok;
}

QByteArray fillBytes(const CPageBgProp &fill)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    fill.save(out);
    return bytes;
}

} // namespace BaseStateIO

// Position, rotation, z, visibility and opacity are taken from `item` when one is given, otherwise
// from this object. The rectangle and the remaining fields are this object's in both cases.
// applyBaseState() splits them the same way, so both must be given the same item.
void CBaseObject::captureBaseState(BasePlain &state, QGraphicsItem *item)
{
    QGraphicsItem *target = item ? item : this;
    state.subtype = m_nSubType;
    // Records turn objects about their centre; a kind that left its origin
    // elsewhere is written as if it had moved it there.
    state.pos = positionWithOrigin(target, m_objRect.center());
    state.rect = m_objRect;
    state.rotate = target->rotation();
    state.z = target->zValue();
    // Visibility is asked relative to the parent: a child that is hidden only because its parent
    // is hidden is still recorded as visible.
    state.visible = target->isVisibleTo(target->parentItem());
    state.showContent = m_priv->showContent;
    state.locked = m_priv->locked;
    state.mirror = m_bMirror;
    state.flip = m_bFlip;
    // Opacity is held as a whole percentage, so 0.254 becomes 25 and comes back as 0.25.
    state.opacity = qRound(target->opacity() * 100);
    state.vpRotateType = m_priv->vpRotateType;
    state.vpRotateDegree = m_priv->vpRotateDegree;
    state.vpDraggable = m_priv->vpDraggable;
}

void CBaseObject::captureBaseState(BaseState &state, QGraphicsItem *item)
{
    // The cast picks the BasePlain overload; without it this method would call itself without end.
    captureBaseState(static_cast<BasePlain &>(state), item);
    state.guid = m_priv->guid;
    state.name = m_strObjName;
    state.pen = m_pen;
    state.fill = m_fillProp;
    state.other = m_otherParams;
    state.vpResizeAlign = m_priv->vpResizeAlign;
    state.motion = m_priv->motionJson;
    state.objectData = m_objectData;
    state.actions = m_priv->actionLog;
    state.supportedActions = m_actionIds;
    state.unknownKeys = m_priv->unknownBaseKeys;
    state.unknownObjectDataKeys = m_priv->unknownObjectDataKeys;
}

// The one state serves as both arguments: its base part gives the plain values and the whole gives
// the held fields. Its copiedFrom must be null, as it is by default, or the held fields would be
// taken from that object instead.
void CBaseObject::applyBaseState(const BaseState &state, QGraphicsItem *item)
{
    applyBaseState(state, &state, item);
}

// The held fields come from state.copiedFrom if it is set and from `held` if not, so `held` may be
// null only for a direct copy. Nothing is validated here apart from the clamping of opacity;
// callers check the state first, because from here on the object changes step by step with no way
// back.
void CBaseObject::applyBaseState(const BasePlain &state, const BaseState *held, QGraphicsItem *item)
{
    QGraphicsItem *target = item ? item : this;
    // A direct copy: the fields held as they are come from the object copied
    // (its GUID is spelled as kept), its object data apart (copyBaseDataFrom).
    const CBaseObject *from = state.copiedFrom;
    const CBaseObjectPrivate *fromPriv = from ? from->m_priv.get() : nullptr;
    if (from)
        m_priv->guid = fromPriv->guid;
    else
        setObjectGUID(held->guid);
    m_strObjName = from ? from->m_strObjName : held->name;
    m_nSubType = state.subtype;
    if (m_objRect != state.rect) {
        // QGraphicsItem needs this call before the bounds change, or the scene's index would go on
        // using the old ones.
        prepareGeometryChange();
        m_objRect = state.rect;
    }
    // Each setter announces a change to the item and its scene even when the
    // value stays: only values that differ are set.
    const QPointF origin = state.rect.center();
    const QPointF heldOrigin = target->transformOriginPoint();
    // The coordinates are compared one by one because QPointF's own comparison is fuzzy and would
    // let a tiny difference pass as equal. The origin has to be the centre of the rectangle, since
    // the captured position was worked out for that origin.
    if (heldOrigin.x() != origin.x() || heldOrigin.y() != origin.y())
        target->setTransformOriginPoint(origin);
    if (target->rotation() != state.rotate)
        target->setRotation(state.rotate);
    target->setPos(state.pos);
    if (target->zValue() != state.z)
        target->setZValue(state.z);
    target->setVisible(state.visible);
    // An opacity outside the range is clamped rather than refused: 130 gives 1.0 and -5 gives 0.0.
    const double opacity = qBound(0, state.opacity, 100) / 100.0;
    if (target->opacity() != opacity)
        target->setOpacity(opacity);
    m_priv->showContent = state.showContent;
    m_priv->locked = state.locked;
    m_bMirror = state.mirror;
    m_bFlip = state.flip;
    m_pen = from ? from->m_pen : held->pen;
    m_fillProp = from ? from->m_fillProp : held->fill;
    // Must come before the next assignment, while m_otherParams still holds the outgoing values.
    if (scene() || target->scene()) // an object on no scene places no variable
        SettleProgramValues();
    m_otherParams = from ? from->m_otherParams : held->other;
    setVPRotateType(state.vpRotateType);
    setVPRotateDegree(state.vpRotateDegree);
    m_priv->vpResizeAlign = from ? fromPriv->vpResizeAlign : held->vpResizeAlign;
    m_priv->vpDraggable = state.vpDraggable;
    m_priv->motionJson = from ? fromPriv->motionJson : held->motion;
    // In a direct copy copyBaseDataFrom() has already merged the object data into this object, so
    // it is not touched again.
    if (!from)
        m_objectData = held->objectData;
    m_priv->actionLog = from ? fromPriv->actionLog : held->actions;
    m_actionIds = from ? from->m_actionIds : held->supportedActions;
    m_priv->unknownBaseKeys = from ? fromPriv->unknownBaseKeys : held->unknownKeys;
    m_priv->unknownObjectDataKeys = from ? fromPriv->unknownObjectDataKeys : held->unknownObjectDataKeys;
}

bool CBaseObject::save(QDataStream &stream)
{
    return SaveBaseData(stream);
}

// The follow-up steps run only for an accepted record, with the rectangle update first because it
// needs the loaded m_objRect. After a failure the object is neither updated nor marked as loaded.
bool CBaseObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

bool CBaseObject::SaveBaseData(QDataStream &stream, QGraphicsItem *item)
{
    BaseState state;
    captureBaseState(state, item);

    // Unknown keys go in first so that the current values win if a key occurs in both.
    QVariantMap map = state.unknownKeys;
    map.insert(StoreKey::Guid, state.guid);
    map.insert(StoreKey::Name, state.name);
    map.insert(StoreKey::SubType, state.subtype);
    map.insert(StoreKey::Pos, state.pos);
    map.insert(StoreKey::Rect, state.rect);
    map.insert(StoreKey::Rotate, state.rotate);
    map.insert(StoreKey::Z, state.z);
    map.insert(StoreKey::Visible, state.visible);
    map.insert(StoreKey::ShowContent, state.showContent);
    map.insert(StoreKey::Locked, state.locked);
    map.insert(StoreKey::Mirror, state.mirror);
    map.insert(StoreKey::Flip, state.flip);
    map.insert(StoreKey::Opacity, state.opacity);
    map.insert(StoreKey::Pen, state.pen);
    map.insert(StoreKey::Fill, BaseStateIO::fillBytes(state.fill));
    map.insert(StoreKey::Other, state.other.map());
    map.insert(StoreKey::VPRotateType, state.vpRotateType);
    map.insert(StoreKey::VPRotateDegree, state.vpRotateDegree);
    map.insert(StoreKey::VPResizeAlign, state.vpResizeAlign);
    map.insert(StoreKey::VPDraggable, state.vpDraggable);
    map.insert(StoreKey::Motion, state.motion);
    // The same order as for the outer map: the unknown fields first, then the object's own saved
    // fields over them.
    QVariantMap objectData = state.unknownObjectDataKeys;
    const QVariantMap saved = state.objectData.toSavedMap();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        objectData.insert(it.key(), it.value());
    map.insert(StoreKey::ObjectData, objectData);
    map.insert(StoreKey::Actions, state.actions);
    // Stored as a list of plain variants, which QDataStream can write without a registered type
    // for QList<int>, and which LoadBaseData() expects.
    QVariantList actions;
    for (int id : state.supportedActions)
        actions.append(id);
    map.insert(StoreKey::SupportedActions, actions);

    // The map is serialized into its own buffer with a fixed stream version, so its encoding
    // doesn't depend on the version set on the caller's stream. If that fails, nothing has been
    // written to the caller's stream yet.
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << map;
    if (out.status() != QDataStream::Ok)
        return false;
    stream << kBaseDataVersion << blob;
    return stream.status() == QDataStream::Ok;
}

bool CBaseObject::LoadBaseData(QDataStream &stream, QGraphicsItem *item)
{
    quint16 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok) {
        qCWarning(lcObjectRecords) << "base data: truncated before its version";
        return false;
    }
    if (version != kBaseDataVersion) {
        qCWarning(lcObjectRecords) << "base data: unknown version" << version;
        // Marks the caller's stream as corrupt too, so that a caller who looks only at the stream
        // status also notices the failure.
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    QByteArray blob;
    if (!BoundedStream::readBytes(stream, blob)) {
        qCWarning(lcObjectRecords) << "base data: the record is truncated or its length is damaged";
        return false;
    }
    QDataStream in(blob);
    in.setVersion(QDataStream::Qt_5_15);
    QVariantMap map;
    if (!BoundedStream::readVariantMap(in, map)) {
        qCWarning(lcObjectRecords) << "base data: the value map is damaged";
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }

    BaseState state;
    // Starting from the present state is what makes an absent key mean "leave as it is". The same
    // `item` is passed when applying.
    captureBaseState(state, item);
    MapReader read(map);
    read.typed(StoreKey::Guid, state.guid, QMetaType::QString);
    read.typed(StoreKey::Name, state.name, QMetaType::QString);
    read.integer(StoreKey::SubType, state.subtype);
    read.typed(StoreKey::Pos, state.pos, QMetaType::QPointF);
    read.typed(StoreKey::Rect, state.rect, QMetaType::QRectF);
    read.number(StoreKey::Rotate, state.rotate);
    read.number(StoreKey::Z, state.z);
    read.typed(StoreKey::Visible, state.visible, QMetaType::Bool);
    read.typed(StoreKey::ShowContent, state.showContent, QMetaType::Bool);
    read.typed(StoreKey::Locked, state.locked, QMetaType::Bool);
    read.typed(StoreKey::Mirror, state.mirror, QMetaType::Bool);
    read.typed(StoreKey::Flip, state.flip, QMetaType::Bool);
    read.integer(StoreKey::Opacity, state.opacity);
    read.typed(StoreKey::Pen, state.pen, QMetaType::QPen);
    // typed() needs a plain QVariantMap to write into, so the parameters go out to a map and back.
    // A present key replaces the whole set and is not merged with it.
    QVariantMap other = state.other;
    read.typed(StoreKey::Other, other, QMetaType::QVariantMap);
    state.other = other;
    read.integer(StoreKey::VPRotateType, state.vpRotateType);
    read.number(StoreKey::VPRotateDegree, state.vpRotateDegree);
    read.typed(StoreKey::VPResizeAlign, state.vpResizeAlign, QMetaType::QString);
    read.typed(StoreKey::VPDraggable, state.vpDraggable, QMetaType::Bool);
    read.typed(StoreKey::Motion, state.motion, QMetaType::QString);
    read.typed(StoreKey::Actions, state.actions, QMetaType::QByteArray);
    // typed() checks the kind of a value but not its content, so these three need tests of their
    // own. They also run when the key is absent, and then test the object's present value.
    if (!isFinitePoint(state.pos))
        read.fail(StoreKey::Pos);
    if (!BaseStateIO::isFiniteRect(state.rect))
        read.fail(StoreKey::Rect);
    if (!BaseStateIO::isUsablePen(state.pen))
        read.fail(StoreKey::Pen);
    QByteArray fill;
    read.typed(StoreKey::Fill, fill, QMetaType::QByteArray);
    // contains() separates an absent fill, which keeps the present one, from a stored fill that
    // can't be decoded, which fails the record.
    if (map.contains(StoreKey::Fill) && !BaseStateIO::readFill(fill, state.fill))
        read.fail(StoreKey::Fill);
    QVariantMap objectData;
    read.typed(StoreKey::ObjectData, objectData, QMetaType::QVariantMap);
    if (map.contains(StoreKey::ObjectData)
        && !state.objectData.fromSavedMap(objectData, &state.unknownObjectDataKeys))
        read.fail(StoreKey::ObjectData);
    QVariantList actions;
    read.typed(StoreKey::SupportedActions, actions, QMetaType::QVariantList);
    if (map.contains(StoreKey::SupportedActions)) {
        // The state still holds the object's own ids; without clearing, {1, 2} and a record with
        // {3} would end as {1, 2, 3}.
        state.supportedActions.clear();
        for (const QVariant &id : qAsConst(actions)) {
            if (!BaseStateIO::isNumber(id))
                read.fail(StoreKey::SupportedActions);
            state.supportedActions.append(id.toInt());
        }
    }
    if (!read.ok()) {
        qCWarning(lcObjectRecords) << "base data: bad value for" << read.failedKey();
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // Keys kept from an earlier record are dropped, so the next save writes back only what this
    // record brought.
    state.unknownKeys.clear();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!knownKeys().contains(it.key()))
            state.unknownKeys.insert(it.key(), it.value());
    }
    applyBaseState(state, item);
    return true;
}

// The base makes no copy, so callers must expect null.
CBaseObject *CBaseObject::copyAsRecorded()
{
    return nullptr;
}

// A direct copy takes over the source's GUID as well; this gives the object one of its own.
void CBaseObject::takeNewObjectGUID()
{
    // Made in the spelling kept: nothing to read again.
    m_priv->guid = newObjectGuid();
}

// Validation comes first, then the object data, the last step that can refuse, and
// applyBaseState() at the end, so a false result leaves this object unchanged. The pen is tested
// on `other` because the plain state doesn't carry it.
bool CBaseObject::copyBaseDataFrom(CBaseObject &other)
{
    BasePlain state;
    state.copiedFrom = &other;
    other.captureBaseState(state, nullptr);
    // What LoadBaseData() refuses, the copy refuses.
    if (!isFinitePoint(state.pos) || !BaseStateIO::isFiniteRect(state.rect) || !BaseStateIO::isUsablePen(other.m_pen)
        || !qIsFinite(state.rotate) || !qIsFinite(state.z) || !qIsFinite(state.vpRotateDegree))
        return false;
    // The object data travels as its saved fields, onto this object's own, so
    // what a record leaves out stays as this object has it (both ways leave it
    // unchanged when they refuse).
    const QVariantMap &unknown = other.m_priv->unknownObjectDataKeys;
    // With no unknown fields to carry over, the saved fields are copied directly and no map has to
    // be built.
    if (unknown.isEmpty()) {
        if (!m_objectData.copySavedFields(other.m_objectData))
            return false;
        applyBaseState(state, nullptr, nullptr);
        return true;
    }
    QVariantMap objectData = unknown;
    const QVariantMap saved = other.m_objectData.toSavedMap();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        objectData.insert(it.key(), it.value());
    QVariantMap readUnknown;
    if (!m_objectData.fromSavedMap(objectData, &readUnknown))
        return false;
    applyBaseState(state, nullptr, nullptr);
    // Has to follow applyBaseState(), which has just put the source's unknown fields here; this
    // replaces them with those fromSavedMap() reported while reading into this object.
    m_priv->unknownObjectDataKeys = readUnknown;
    return true;
}

// load() sets this as its last step, once the record is applied and the rectangle updated.
void CBaseObject::setAfterLoad(bool afterLoad)
{
    m_bAfterLoad = afterLoad;
}

bool CBaseObject::isAfterLoad()
{
    return m_bAfterLoad;
}

void CBaseObject::RecordAction(int action, const QByteArray &bytes)
{
    // Nothing records yet: the kinds that replay will switch recording on, and
    // the log they fill is kept in base data ("actions").
}

// False tells the caller that the action was not replayed; nothing is read from the stream.
bool CBaseObject::DoPlaybackActionEx(int action, QDataStream &stream)
{
    return false;
}

void CBaseObject::SavePropertyForPlayback(QDataStream &stream)
{
}

void CBaseObject::LoadPropertyForPlayback(QDataStream &stream)
{
}

bool CBaseObject::getAllAttributes(QVariantMap &attributes)
{
    // The base has no kind-specific editable state.
    return false;
}

bool CBaseObject::setAllAttributes(const QVariantMap &attributes, bool final)
{
    return false;
}
