// The teaching objects without a simulation: framed pictures that keep their
// settings.

#include "kvobjects/TeachingObjects.h"

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BoundedStream.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Written by save() and compared for equality in loadRecord(), so raising it makes records with
// the former number be refused.
constexpr quint16 kRecordVersion = 1;

// The same id keys the setting in m_settings, in the settings JSON and in the saved record;
// changing it would leave stored formulas unfound.
const QString kFormulaId = QStringLiteral("idChemicalFormulaString");

const QColor kFrame(QStringLiteral("#93C6FF"));
const QColor kInk(QStringLiteral("#3D3D3D"));
const QColor kNote(QStringLiteral("#7A7A7A"));

constexpr qreal kPad = 10;
constexpr qreal kWidth = 220;
constexpr qreal kHeight = 120;
constexpr qreal kMaxWidth = 2000;

QFont captionFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

// Making the type a template argument gives each type its own plain function, whose address can be
// registered without carrying any data.
template <int Type>
CKVRootObject *createStandIn(const KvObjectRequest &r)
{
    return new CTeachingStandIn(Type, r.kind, r.isNew);
}

// These objects are constructed during static initialisation, each pairing a type with its
// factory. A further type needs a line here and a case in kindName(), otherwise it has no name and
// isStandInType() denies it.
const KvObjectRegistration mathToolRegistration(OT_MATH_TOOL, &createStandIn<OT_MATH_TOOL>);
const KvObjectRegistration mathFunctionRegistration(OT_MATH_FUNCTION, &createStandIn<OT_MATH_FUNCTION>);
const KvObjectRegistration fireRegistration(OT_FIRE, &createStandIn<OT_FIRE>);
const KvObjectRegistration candleRegistration(OT_CANDLE, &createStandIn<OT_CANDLE>);
const KvObjectRegistration formulaRegistration(OT_CHEMICAL_FORMULA, &createStandIn<OT_CHEMICAL_FORMULA>);
const KvObjectRegistration chemicalRegistration(OT_CHEMICAL, &createStandIn<OT_CHEMICAL>);

// Both the settings JSON and loaded records pass through this cut, so a stored value never exceeds
// kMaxValue UTF-16 units.
QString bounded(const QString &text)
{
    return text.size() > CTeachingStandIn::kMaxValue ? text.left(CTeachingStandIn::kMaxValue) : text;
}

} // namespace

// The type and the formula setting are put in place before relayout(), which reads both to choose
// the size. A negative kind ends up as subtype 0.
CTeachingStandIn::CTeachingStandIn(int type, int kind, bool isNew) : CBaseObject(kind, isNew)
{
    setObjectType(type);
    if (kind < 0)
        m_nSubType = 0;
    m_strObjName = kindName(type);
    if (type == OT_CHEMICAL_FORMULA)
        m_settings.append({kFormulaId, QString()});
    m_bNewObjectFinished = true;
    m_bCreateFinished = true;
    relayout();
}

// Relies on kindName() returning an empty string for just the types it doesn't list.
bool CTeachingStandIn::isStandInType(int type)
{
    return !kindName(type).isEmpty();
}

QString CTeachingStandIn::kindName(int type)
{
    switch (type) {
    case OT_MATH_TOOL:
        return QStringLiteral("Math tool");
    case OT_MATH_FUNCTION:
        return QStringLiteral("Math function");
    case OT_FIRE:
        return QStringLiteral("Fire");
    case OT_CANDLE:
        return QStringLiteral("Candle");
    case OT_CHEMICAL_FORMULA:
        return QStringLiteral("Chemical formula");
    case OT_CHEMICAL:
        return QStringLiteral("Chemistry object");
    default:
        return QString();
    }
}

// Swaps each reaction code, an @ followed by a capital from A to S, for a spaced arrow: "A@BC" is
// shown as "A → C". Only the shown text changes; m_settings keeps the codes.
QString CTeachingStandIn::shownFormula(const QString &text)
{
    static const QRegularExpression reaction(QStringLiteral("@[A-S]"));
    QString shown = text;
    shown.replace(reaction, QStringLiteral(" \u2192 "));
    return shown;
}

// An unknown id and an empty value both come back as an empty string.
QString CTeachingStandIn::settingValue(const QString &id) const
{
    for (const auto &setting : m_settings)
        if (setting.first == id)
            return setting.second;
    return QString();
}

QJsonObject CTeachingStandIn::settingRow(const QString &id) const
{
    // Only the formula has a row so far; the panel shows it as a text input.
    return GetSettingJsonInput(id, QStringLiteral("IDS_CHEMICAL_FORMULA_STRING"), settingValue(id),
                               QStringLiteral("text"), QString(), QString(), QString());
}

// Types other than the formula hold no settings, so they produce an empty "settings" array and
// still return true.
bool CTeachingStandIn::GetSettingJson(QString &out)
{
    QJsonArray rows;
    for (const auto &setting : m_settings)
        rows.append(settingRow(setting.first));
    out = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("settings"), rows}}).toJson(QJsonDocument::Compact));
    return true;
}

// Takes over only ids that the object already has and ignores the rest. It returns false when the
// JSON can't be parsed or no id matches, and in both cases nothing changes. A matching id counts
// as taken even if its value is the same.
bool CTeachingStandIn::SetSettingJson(const QString &json, bool, bool)
{
    QMap<QString, QString> values;
    if (!ParseSettingJson(json, values))
        return false;
    bool taken = false;
    for (auto &setting : m_settings) {
        const auto it = values.constFind(setting.first);
        if (it == values.cend())
            continue;
        setting.second = bounded(it.value());
        taken = true;
    }
    if (taken) {
        relayout();
        update();
    }
    return taken;
}

// Runs from the constructor and after a settings change, but not on load, so a stored size isn't
// overwritten. Types other than the formula get the default size only while their rectangle is
// empty.
void CTeachingStandIn::relayout()
{
    if (GetType() != OT_CHEMICAL_FORMULA) {
        if (m_objRect.isEmpty())
            setSize(QSizeF(kWidth, kHeight), false, false);
        return;
    }
    // The formula grows with its text so that all of it shows on one line.
    const QFontMetricsF metrics(captionFont(24));
    const qreal textWidth = metrics.horizontalAdvance(shownFormula(settingValue(kFormulaId)));
    // The text width plus padding is held between kWidth and kMaxWidth: a text of 150 gives 170
    // and is raised to 220, one of 300 gives 320, and one of 2500 is cut to 2000.
    const qreal width = std::min(kMaxWidth, std::max(kWidth, textWidth + 2 * kPad));
    // The fuzzy comparison avoids a resize for mere rounding differences. A real change of width
    // also sets the height back to kHeight.
    if (m_objRect.isEmpty() || !qFuzzyCompare(m_objRect.width(), width))
        setSize(QSizeF(width, kHeight), false, false);
}

void CTeachingStandIn::OnQPainterDraw(QPainter *painter)
{
    if (!painter || m_objRect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF body = m_objRect.adjusted(1, 1, -1, -1);
    painter->setPen(QPen(kFrame, 2));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(body, 8, 8);

    const QRectF inner = body.adjusted(kPad, kPad / 2, -kPad, -kPad / 2);
    // The name given in the object's parameters wins; the type's default name fills in when it is
    // empty.
    QString name = getOtherParams(QStringLiteral("object_name")).toString();
    if (name.isEmpty())
        name = m_strObjName;
    const QString kind =
        QStringLiteral("%1 %2 / %3").arg(kindName(GetType())).arg(GetType()).arg(GetSubType());

    // The small caption comes first because its font height decides how much room is left for the
    // middle text.
    painter->setFont(captionFont(12));
    const QFontMetricsF small(painter->font());
    painter->setPen(kNote);
    painter->drawText(QRectF(inner.left(), inner.bottom() - small.height(), inner.width(), small.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, small.elidedText(kind, Qt::ElideRight, inner.width()));

    const QRectF middle = inner.adjusted(0, 0, 0, -small.height());
    painter->setPen(kInk);
    // A formula object without text falls through to the other branch and shows its name, like the
    // remaining types.
    if (GetType() == OT_CHEMICAL_FORMULA && !settingValue(kFormulaId).isEmpty()) {
        painter->setFont(captionFont(24));
        painter->drawText(middle, Qt::AlignCenter, shownFormula(settingValue(kFormulaId)));
    } else {
        painter->setFont(captionFont(16));
        const QFontMetricsF metrics(painter->font());
        painter->drawText(middle, Qt::AlignCenter, metrics.elidedText(name, Qt::ElideRight, middle.width()));
    }
    painter->restore();
}

// Writes the base data, then version, type and settings, the order in which loadRecord() reads
// them. The type goes in so that a record from another kind of object can be refused.
bool CTeachingStandIn::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    QVariantMap values;
    for (const auto &setting : m_settings)
        values.insert(setting.first, setting.second);
    stream << kRecordVersion << qint32(GetType()) << values;
    return stream.status() == QDataStream::Ok;
}

// Loads all or nothing from the caller's view. loadRecord() can fail after the base data has been
// replaced, so the current state is saved to memory first and loaded back on failure. If that
// first save fails, the incoming stream isn't touched.
bool CTeachingStandIn::load(QDataStream &stream)
{
    // A refused record leaves the object as it was: keep its own record to put back.
    QByteArray before;
    {
        QDataStream out(&before, QIODevice::WriteOnly);
        // The backup is written and read with the caller's stream version, so both directions
        // agree on the encoding.
        out.setVersion(stream.version());
        if (!save(out))
            return false;
    }
    if (loadRecord(stream)) {
        setAfterLoad(true);
        return true;
    }
    QDataStream back(before);
    back.setVersion(stream.version());
    loadRecord(back);
    return false;
}

// Returns false for a failed read, another version or another type. These checks come before
// m_settings is changed but after LoadBaseData(), so a caller has to undo the base data itself, as
// load() does.
bool CTeachingStandIn::loadRecord(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    qint32 type = 0;
    stream >> version >> type;
    QVariantMap values;
    if (stream.status() != QDataStream::Ok || version != kRecordVersion || type != GetType() ||
        !BoundedStream::readVariantMap(stream, values))
        return false;
    // Goes by the object's own settings, so extra keys in the record are ignored. A missing or
    // non-string value clears the setting instead of keeping the old text.
    for (auto &setting : m_settings) {
        const QVariant value = values.value(setting.first);
        setting.second = value.userType() == QMetaType::QString ? bounded(value.toString()) : QString();
    }
    // The stored size stands: the user may have scaled the object.
    updateAfterObjRectChanged(this, true);
    update();
    return true;
}
