// The objects block programs show on a page: bubbles and the variable, list
// and timer displays.

#include "kvobjects/ProgramDisplays.h"

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BlockEngine.h>
#include <framework/BoundedStream.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QIODevice>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace {

constexpr quint16 kRecordVersion = 1;

enum : int {
    kPropKind = 5001,
    kPropText = 5002,
    kPropAnchor = 5003,
    kPropValue = 5003,
    kPropList = 5009,
    kPropItem = 5010,
    kPropIndexOf = 5011,
    kPropLength = 5012,
    kPropContains = 5013,
};

const QColor kFrame(QStringLiteral("#93C6FF"));
const QColor kInk(QStringLiteral("#3D3D3D"));
const QColor kBadge(QStringLiteral("#027AFF"));

constexpr qreal kPad = 8;
constexpr qreal kBubbleWidth = 220;
constexpr qreal kBubbleMaxHeight = 240;
constexpr qreal kTail = 14;

QFont displayFont()
{
    QFont font;
    font.setPixelSize(14);
    return font;
}

template <typename T>
bool answer(QDataStream &stream, const T &value)
{
    stream << value;
    return stream.status() == QDataStream::Ok;
}

// The request that precedes an answer: read from where the stream stands, then
// the stream is rewound so the answer replaces it.
template <typename T>
bool request(QDataStream &stream, T &value)
{
    QIODevice *device = stream.device();
    if (!device)
        return false;
    const qint64 at = device->pos();
    stream >> value;
    return stream.status() == QDataStream::Ok && device->seek(at);
}

bool requestText(QDataStream &stream, QString &value)
{
    QIODevice *device = stream.device();
    if (!device)
        return false;
    const qint64 at = device->pos();
    return BoundedStream::readString(stream, value) && device->seek(at);
}

CKVRootObject *createBubble(const KvObjectRequest &r)
{
    return new CVPTalkThinkChart(r.kind, r.isNew);
}
CKVRootObject *createList(const KvObjectRequest &r)
{
    return new CVPListDisplay(r.kind, r.isNew);
}
CKVRootObject *createVariable(const KvObjectRequest &r)
{
    return new CVPParameterDisplay(r.kind, r.isNew);
}
CKVRootObject *createTimer(const KvObjectRequest &r)
{
    return new CVPTimerDisplay(r.kind, r.isNew);
}

const KvObjectRegistration bubbleRegistration(OT_BUBBLE, &createBubble);
const KvObjectRegistration listRegistration(OT_VP_LIST, &createList);
const KvObjectRegistration variableRegistration(OT_VP_VARIABLE, &createVariable);
const KvObjectRegistration timerRegistration(OT_VP_TIMER, &createTimer);

// A labelled box: the name on a badge, then the value.
void drawLabelled(QPainter *painter, const QRectF &body, const QString &name, const QString &value)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(displayFont());
    painter->setPen(QPen(kFrame, 1));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QFontMetricsF metrics(painter->font());
    const QRectF inner = body.adjusted(4, 4, -4, -4);
    const qreal nameWidth = std::min(metrics.horizontalAdvance(name) + 8, inner.width() / 2);
    const QRectF nameRect(inner.left(), inner.top(), nameWidth, inner.height());
    painter->setPen(kInk);
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(name, Qt::ElideRight, nameRect.width()));
    const QRectF valueRect(nameRect.right() + 4, inner.top(), inner.right() - nameRect.right() - 4,
                           inner.height());
    painter->setPen(Qt::NoPen);
    painter->setBrush(kBadge);
    painter->drawRoundedRect(valueRect, 4, 4);
    painter->setPen(Qt::white);
    painter->drawText(valueRect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(value, Qt::ElideRight, valueRect.width() - 8));
    painter->restore();
}

} // namespace

// --- common -------------------------------------------------------------------------------

CVPDisplayObject::CVPDisplayObject(int type, int kind, bool isNew) : CBaseObject(kind, isNew)
{
    setObjectType(type);
}

QString CVPDisplayObject::bounded(const QString &text)
{
    return text.size() > kMaxText ? text.left(kMaxText) : text;
}

bool CVPDisplayObject::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    stream << kRecordVersion << values();
    return stream.status() == QDataStream::Ok;
}

bool CVPDisplayObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    stream >> version;
    QVariantMap map;
    if (stream.status() != QDataStream::Ok || version != kRecordVersion ||
        !BoundedStream::readVariantMap(stream, map))
        return false;
    setValues(map);
    relayout();
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

// --- bubble ---------------------------------------------------------------------------------

CVPTalkThinkChart::CVPTalkThinkChart(int kind, bool isNew)
    : CVPDisplayObject(OT_BUBBLE, kind, isNew)
    , m_nKind(kind == 1 ? 1 : 0)
{
    m_strObjName = QStringLiteral("Bubble");
    relayout();
}

QVariantMap CVPTalkThinkChart::values() const
{
    return {{QStringLiteral("kind"), m_nKind},
            {QStringLiteral("text"), m_strText},
            {QStringLiteral("anchor"), m_anchor}};
}

void CVPTalkThinkChart::setValues(const QVariantMap &values)
{
    const QVariant kind = values.value(QStringLiteral("kind"));
    m_nKind = kind.userType() == QMetaType::Int && kind.toInt() == 1 ? 1 : 0;
    const QVariant text = values.value(QStringLiteral("text"));
    m_strText = text.userType() == QMetaType::QString ? bounded(text.toString()) : QString();
    const QVariant anchor = values.value(QStringLiteral("anchor"));
    m_anchor = anchor.userType() == QMetaType::QRectF ? anchor.toRectF() : QRectF();
    if (!std::isfinite(m_anchor.x()) || !std::isfinite(m_anchor.y()) ||
        !std::isfinite(m_anchor.width()) || !std::isfinite(m_anchor.height()))
        m_anchor = QRectF();
}

void CVPTalkThinkChart::relayout()
{
    const QFontMetricsF metrics(displayFont());
    const QRectF text = metrics.boundingRect(QRectF(0, 0, kBubbleWidth - 2 * kPad, kBubbleMaxHeight),
                                             Qt::TextWordWrap | Qt::TextWrapAnywhere, m_strText);
    const qreal height = std::min(kBubbleMaxHeight, std::max(text.height(), metrics.height()));
    setSize(QSizeF(kBubbleWidth, height + 2 * kPad + kTail), false, false);
    // Beside the speaker: its top right corner, the tail pointing at it.
    if (m_anchor.isValid())
        setPos(QPointF(m_anchor.right() - kTail, m_anchor.top() - m_objRect.height()), false);
}

void CVPTalkThinkChart::OnQPainterDraw(QPainter *painter)
{
    if (!painter || m_objRect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF body = m_objRect.adjusted(1, 1, -1, -1 - kTail);
    painter->setPen(QPen(kFrame, 2));
    painter->setBrush(Qt::white);
    if (m_nKind == 0) {
        QPainterPath path;
        path.addRoundedRect(body, 12, 12);
        QPolygonF tail;
        tail << QPointF(body.left() + 12, body.bottom() - 1)
             << QPointF(body.left() + 4, m_objRect.bottom() - 1)
             << QPointF(body.left() + 28, body.bottom() - 1);
        path.addPolygon(tail);
        painter->drawPath(path.simplified());
    } else {
        painter->drawRoundedRect(body, body.height() / 3, body.height() / 3);
        painter->drawEllipse(QRectF(body.left() + 12, body.bottom() + 2, 8, 6));
        painter->drawEllipse(QRectF(body.left() + 4, body.bottom() + 9, 5, 4));
    }
    painter->setFont(displayFont());
    painter->setPen(kInk);
    painter->drawText(body.adjusted(kPad, kPad, -kPad, -kPad),
                      Qt::TextWordWrap | Qt::TextWrapAnywhere, m_strText);
    painter->restore();
}

bool CVPTalkThinkChart::GetSpecialProperty(int id, QDataStream &stream)
{
    switch (id) {
    case kPropKind:
        return answer(stream, qint32(m_nKind));
    case kPropText:
        return answer(stream, m_strText);
    case kPropAnchor:
        return answer(stream, m_anchor);
    default:
        return CVPDisplayObject::GetSpecialProperty(id, stream);
    }
}

bool CVPTalkThinkChart::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    switch (id) {
    case kPropKind: {
        qint32 kind = 0;
        stream >> kind;
        if (stream.status() != QDataStream::Ok)
            return false;
        m_nKind = kind == 1 ? 1 : 0;
        update();
        return true;
    }
    case kPropText: {
        QString text;
        if (!BoundedStream::readString(stream, text))
            return false;
        m_strText = bounded(text);
        relayout();
        update();
        return true;
    }
    case kPropAnchor: {
        QRectF anchor;
        stream >> anchor;
        if (stream.status() != QDataStream::Ok)
            return false;
        setValues({{QStringLiteral("kind"), m_nKind},
                   {QStringLiteral("text"), m_strText},
                   {QStringLiteral("anchor"), anchor}});
        relayout();
        update();
        return true;
    }
    default:
        return CVPDisplayObject::SetSpecialProperty(id, stream, flag);
    }
}

QVariant CVPTalkThinkChart::execCommand(const QString &name, const QVariantList &args)
{
    if (name == QLatin1String("vpHideTalkThink")) {
        setVisible(false, false);
        return true;
    }
    return CVPDisplayObject::execCommand(name, args);
}

// --- list display ------------------------------------------------------------------------------

CVPListDisplay::CVPListDisplay(int kind, bool isNew) : CVPDisplayObject(OT_VP_LIST, kind, isNew)
{
    m_strObjName = QStringLiteral("List");
    relayout();
}

// A running program may hold newer items than the ones shown: every read and
// write of the items lets it hand them over first.
QVariantMap CVPListDisplay::values() const
{
    SettleProgramValues();
    return {{QStringLiteral("items"), m_items}};
}

void CVPListDisplay::setValues(const QVariantMap &values)
{
    SettleProgramValues();
    m_items.clear();
    const QVariant items = values.value(QStringLiteral("items"));
    if (items.userType() != QMetaType::QStringList)
        return;
    const QStringList list = items.toStringList();
    for (int i = 0; i < list.size() && i < kMaxItems; ++i)
        m_items.append(bounded(list.at(i)));
}

void CVPListDisplay::relayout()
{
    const qreal line = QFontMetricsF(displayFont()).height() + 6;
    const int shown = std::min(int(m_items.size()), 8);
    setSize(QSizeF(160, line * (shown + 1) + 8), false, false);
}

void CVPListDisplay::OnQPainterDraw(QPainter *painter)
{
    SettleProgramValues();
    if (!painter || m_objRect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(displayFont());
    painter->setPen(QPen(kFrame, 1));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(m_objRect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QFontMetricsF metrics(painter->font());
    const qreal line = metrics.height() + 6;
    QRectF row(m_objRect.left() + 4, m_objRect.top() + 4, m_objRect.width() - 8, line);
    painter->setPen(kInk);
    painter->drawText(row, Qt::AlignCenter,
                      metrics.elidedText(getOtherParams(QStringLiteral("vp_name")).toString(),
                                         Qt::ElideRight, row.width()));
    for (int i = 0; i < m_items.size() && row.bottom() + line <= m_objRect.bottom(); ++i) {
        row.translate(0, line);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kBadge);
        painter->drawRoundedRect(row.adjusted(0, 1, 0, -1), 3, 3);
        painter->setPen(Qt::white);
        painter->drawText(row.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(QString::number(i + 1) + QLatin1String("  ") +
                                                 m_items.at(i),
                                             Qt::ElideRight, row.width() - 8));
    }
    painter->restore();
}

bool CVPListDisplay::GetSpecialProperty(int id, QDataStream &stream)
{
    if (id >= kPropList && id <= kPropContains)
        SettleProgramValues();
    switch (id) {
    case kPropList:
        return answer(stream, m_items.join(QLatin1Char(' ')));
    case kPropItem: {
        qint32 index = -1;
        if (!request(stream, index))
            return false;
        return answer(stream, index >= 0 && index < m_items.size() ? m_items.at(index) : QString());
    }
    case kPropIndexOf: {
        QString item;
        if (!requestText(stream, item))
            return false;
        return answer(stream, qint32(m_items.indexOf(item)));
    }
    case kPropLength:
        return answer(stream, qint32(m_items.size()));
    case kPropContains: {
        QString item;
        if (!requestText(stream, item))
            return false;
        return answer(stream, m_items.contains(item));
    }
    default:
        return CVPDisplayObject::GetSpecialProperty(id, stream);
    }
}

bool CVPListDisplay::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id != kPropList)
        return CVPDisplayObject::SetSpecialProperty(id, stream, flag);
    QVariant list;
    if (!BoundedStream::readVariant(stream, list) || list.userType() != QMetaType::QStringList)
        return false;
    setValues({{QStringLiteral("items"), list}});
    relayout();
    update();
    return true;
}

// --- variable display ------------------------------------------------------------------------------

CVPParameterDisplay::CVPParameterDisplay(int kind, bool isNew)
    : CVPDisplayObject(OT_VP_VARIABLE, kind, isNew)
{
    m_strObjName = QStringLiteral("Variable");
    relayout();
}

// A running program may hold a newer value than the one shown: every read and
// write of the value lets it hand that value over first.
QVariantMap CVPParameterDisplay::values() const
{
    SettleProgramValues();
    return {{QStringLiteral("value"), m_strValue}};
}

void CVPParameterDisplay::setValues(const QVariantMap &values)
{
    SettleProgramValues();
    const QVariant value = values.value(QStringLiteral("value"));
    m_strValue = value.userType() == QMetaType::QString ? bounded(value.toString()) : QString();
}

void CVPParameterDisplay::relayout()
{
    setSize(QSizeF(160, QFontMetricsF(displayFont()).height() + 12), false, false);
}

void CVPParameterDisplay::OnQPainterDraw(QPainter *painter)
{
    SettleProgramValues();
    if (painter && !m_objRect.isEmpty())
        drawLabelled(painter, m_objRect, getOtherParams(QStringLiteral("vp_name")).toString(),
                     m_strValue);
}

bool CVPParameterDisplay::GetSpecialProperty(int id, QDataStream &stream)
{
    if (id == kPropValue) {
        SettleProgramValues();
        return answer(stream, m_strValue);
    }
    return CVPDisplayObject::GetSpecialProperty(id, stream);
}

bool CVPParameterDisplay::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id != kPropValue)
        return CVPDisplayObject::SetSpecialProperty(id, stream, flag);
    QString value;
    if (!BoundedStream::readString(stream, value))
        return false;
    SettleProgramValues();
    m_strValue = bounded(value);
    update();
    return true;
}

// --- timer display ---------------------------------------------------------------------------------

CVPTimerDisplay::CVPTimerDisplay(int kind, bool isNew) : CVPDisplayObject(OT_VP_TIMER, kind, isNew)
{
    m_strObjName = QStringLiteral("Timer");
    relayout();
    m_pRefresh = new QTimer(this);
    m_pRefresh->setInterval(100);
    connect(m_pRefresh, &QTimer::timeout, this, [this] {
        if (isVisible())
            update();
    });
    m_pRefresh->start();
}

QString CVPTimerDisplay::shownText()
{
    IKvPage *page = getBelongPage();
    return QString::number(page ? page->timerElapsed() : 0.0, 'f', 2);
}

QVariantMap CVPTimerDisplay::values() const
{
    return {};
}

void CVPTimerDisplay::setValues(const QVariantMap &values) {}

void CVPTimerDisplay::relayout()
{
    setSize(QSizeF(120, QFontMetricsF(displayFont()).height() + 12), false, false);
}

void CVPTimerDisplay::OnQPainterDraw(QPainter *painter)
{
    if (painter && !m_objRect.isEmpty())
        drawLabelled(painter, m_objRect, QStringLiteral("Timer"), shownText());
}
