// CBaseObject: the object's record (base data) and playback.
//
// Base data: quint16 version 1, then one QByteArray holding a QVariantMap, so a
// kind's own fields always start at a known place. Keys a newer writer added
// are kept and written back.

#include "framework/BaseObject.h"

#include "BaseObjectState.h"
#include "BaseObject_p.h"
#include "framework/BoundedStream.h"

#include <QDataStream>
#include <QSet>

#include <limits>

namespace {

constexpr quint16 kBaseDataVersion = 1;

namespace Key {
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
} // namespace Key

const QSet<QString> &knownKeys()
{
    static const QSet<QString> keys{
        Key::Guid,         Key::Name,          Key::SubType,       Key::Pos,
        Key::Rect,         Key::Rotate,        Key::Z,             Key::Visible,
        Key::ShowContent,  Key::Locked,        Key::Mirror,        Key::Flip,
        Key::Opacity,      Key::Pen,           Key::Fill,          Key::Other,
        Key::VPRotateType, Key::VPRotateDegree, Key::VPResizeAlign, Key::VPDraggable,
        Key::Motion,       Key::ObjectData,    Key::Actions,       Key::SupportedActions};
    return keys;
}

// Reads one key of the map into a state field: absent keys leave the field,
// a present key of the wrong kind or value fails the whole record.
class MapReader
{
public:
    explicit MapReader(const QVariantMap &map)
        : m_map(map)
    {
    }

    bool ok() const { return m_ok; }
    const QString &failedKey() const { return m_failedKey; }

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
    void number(const QString &key, double &field)
    {
        const QVariant value = m_map.value(key);
        if (!value.isValid())
            return;
        if (!BaseStateIO::isNumber(value) || !qIsFinite(value.toDouble()))
            return fail(key);
        field = value.toDouble();
    }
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

bool isFiniteRect(const QRectF &rect)
{
    return qIsFinite(rect.x()) && qIsFinite(rect.y()) && qIsFinite(rect.width())
        && qIsFinite(rect.height()) && rect.width() >= 0 && rect.height() >= 0;
}

bool isUsablePen(const QPen &pen)
{
    if (!qIsFinite(pen.widthF()) || pen.widthF() < 0)
        return false;
    const QVector<qreal> dashes = pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QVector<qreal>();
    for (qreal dash : dashes) {
        if (!qIsFinite(dash) || dash < 0)
            return false;
    }
    return qIsFinite(pen.dashOffset()) && qIsFinite(pen.miterLimit());
}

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

void CBaseObject::captureBaseState(BaseState &state, QGraphicsItem *item)
{
    QGraphicsItem *target = item ? item : this;
    state.guid = m_priv->guid;
    state.name = m_strObjName;
    state.subtype = m_nSubType;
    // Records turn objects about their centre; a kind that left its origin
    // elsewhere is written as if it had moved it there.
    state.pos = positionWithOrigin(target, m_objRect.center());
    state.rect = m_objRect;
    state.rotate = target->rotation();
    state.z = target->zValue();
    state.visible = target->isVisibleTo(target->parentItem());
    state.showContent = m_priv->showContent;
    state.locked = m_priv->locked;
    state.mirror = m_bMirror;
    state.flip = m_bFlip;
    state.opacity = qRound(target->opacity() * 100);
    state.pen = m_pen;
    state.fill = m_fillProp;
    state.other = m_otherParams;
    state.vpRotateType = m_priv->vpRotateType;
    state.vpRotateDegree = m_priv->vpRotateDegree;
    state.vpResizeAlign = m_priv->vpResizeAlign;
    state.vpDraggable = m_priv->vpDraggable;
    state.motion = m_priv->motionJson;
    state.objectData = m_objectData;
    state.actions = m_priv->actionLog;
    state.supportedActions = m_actionIds;
    state.unknownKeys = m_priv->unknownBaseKeys;
    state.unknownObjectDataKeys = m_priv->unknownObjectDataKeys;
}

void CBaseObject::applyBaseState(const BaseState &state, QGraphicsItem *item)
{
    QGraphicsItem *target = item ? item : this;
    setObjectGUID(state.guid);
    m_strObjName = state.name;
    m_nSubType = state.subtype;
    if (m_objRect != state.rect) {
        prepareGeometryChange();
        m_objRect = state.rect;
    }
    target->setTransformOriginPoint(state.rect.center());
    target->setRotation(state.rotate);
    target->setPos(state.pos);
    target->setZValue(state.z);
    target->setVisible(state.visible);
    target->setOpacity(qBound(0, state.opacity, 100) / 100.0);
    m_priv->showContent = state.showContent;
    m_priv->locked = state.locked;
    m_bMirror = state.mirror;
    m_bFlip = state.flip;
    m_pen = state.pen;
    m_fillProp = state.fill;
    m_otherParams = state.other;
    setVPRotateType(state.vpRotateType);
    setVPRotateDegree(state.vpRotateDegree);
    m_priv->vpResizeAlign = state.vpResizeAlign;
    m_priv->vpDraggable = state.vpDraggable;
    m_priv->motionJson = state.motion;
    m_objectData = state.objectData;
    m_priv->actionLog = state.actions;
    m_actionIds = state.supportedActions;
    m_priv->unknownBaseKeys = state.unknownKeys;
    m_priv->unknownObjectDataKeys = state.unknownObjectDataKeys;
}

bool CBaseObject::save(QDataStream &stream)
{
    return SaveBaseData(stream);
}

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

    QVariantMap map = state.unknownKeys;
    map.insert(Key::Guid, state.guid);
    map.insert(Key::Name, state.name);
    map.insert(Key::SubType, state.subtype);
    map.insert(Key::Pos, state.pos);
    map.insert(Key::Rect, state.rect);
    map.insert(Key::Rotate, state.rotate);
    map.insert(Key::Z, state.z);
    map.insert(Key::Visible, state.visible);
    map.insert(Key::ShowContent, state.showContent);
    map.insert(Key::Locked, state.locked);
    map.insert(Key::Mirror, state.mirror);
    map.insert(Key::Flip, state.flip);
    map.insert(Key::Opacity, state.opacity);
    map.insert(Key::Pen, state.pen);
    map.insert(Key::Fill, BaseStateIO::fillBytes(state.fill));
    map.insert(Key::Other, state.other);
    map.insert(Key::VPRotateType, state.vpRotateType);
    map.insert(Key::VPRotateDegree, state.vpRotateDegree);
    map.insert(Key::VPResizeAlign, state.vpResizeAlign);
    map.insert(Key::VPDraggable, state.vpDraggable);
    map.insert(Key::Motion, state.motion);
    QVariantMap objectData = state.unknownObjectDataKeys;
    const QVariantMap saved = state.objectData.toSavedMap();
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        objectData.insert(it.key(), it.value());
    map.insert(Key::ObjectData, objectData);
    map.insert(Key::Actions, state.actions);
    QVariantList actions;
    for (int id : state.supportedActions)
        actions.append(id);
    map.insert(Key::SupportedActions, actions);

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
    captureBaseState(state, item);
    MapReader read(map);
    read.typed(Key::Guid, state.guid, QMetaType::QString);
    read.typed(Key::Name, state.name, QMetaType::QString);
    read.integer(Key::SubType, state.subtype);
    read.typed(Key::Pos, state.pos, QMetaType::QPointF);
    read.typed(Key::Rect, state.rect, QMetaType::QRectF);
    read.number(Key::Rotate, state.rotate);
    read.number(Key::Z, state.z);
    read.typed(Key::Visible, state.visible, QMetaType::Bool);
    read.typed(Key::ShowContent, state.showContent, QMetaType::Bool);
    read.typed(Key::Locked, state.locked, QMetaType::Bool);
    read.typed(Key::Mirror, state.mirror, QMetaType::Bool);
    read.typed(Key::Flip, state.flip, QMetaType::Bool);
    read.integer(Key::Opacity, state.opacity);
    read.typed(Key::Pen, state.pen, QMetaType::QPen);
    read.typed(Key::Other, state.other, QMetaType::QVariantMap);
    read.integer(Key::VPRotateType, state.vpRotateType);
    read.number(Key::VPRotateDegree, state.vpRotateDegree);
    read.typed(Key::VPResizeAlign, state.vpResizeAlign, QMetaType::QString);
    read.typed(Key::VPDraggable, state.vpDraggable, QMetaType::Bool);
    read.typed(Key::Motion, state.motion, QMetaType::QString);
    read.typed(Key::Actions, state.actions, QMetaType::QByteArray);
    if (!isFinitePoint(state.pos))
        read.fail(Key::Pos);
    if (!BaseStateIO::isFiniteRect(state.rect))
        read.fail(Key::Rect);
    if (!BaseStateIO::isUsablePen(state.pen))
        read.fail(Key::Pen);
    QByteArray fill;
    read.typed(Key::Fill, fill, QMetaType::QByteArray);
    if (map.contains(Key::Fill) && !BaseStateIO::readFill(fill, state.fill))
        read.fail(Key::Fill);
    QVariantMap objectData;
    read.typed(Key::ObjectData, objectData, QMetaType::QVariantMap);
    if (map.contains(Key::ObjectData)
        && !state.objectData.fromSavedMap(objectData, &state.unknownObjectDataKeys))
        read.fail(Key::ObjectData);
    QVariantList actions;
    read.typed(Key::SupportedActions, actions, QMetaType::QVariantList);
    if (map.contains(Key::SupportedActions)) {
        state.supportedActions.clear();
        for (const QVariant &id : qAsConst(actions)) {
            if (!BaseStateIO::isNumber(id))
                read.fail(Key::SupportedActions);
            state.supportedActions.append(id.toInt());
        }
    }
    if (!read.ok()) {
        qCWarning(lcObjectRecords) << "base data: bad value for" << read.failedKey();
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    state.unknownKeys.clear();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!knownKeys().contains(it.key()))
            state.unknownKeys.insert(it.key(), it.value());
    }
    applyBaseState(state, item);
    return true;
}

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
