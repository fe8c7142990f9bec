// CBaseObject: object JSON (templates, materials) and settings JSON.

#include "framework/BaseObject.h"

#include "BaseObjectState.h"
#include "BaseObject_p.h"
#include "framework/JsonUtil.h"

#include <QJsonArray>

#include <limits>

namespace {

namespace Key {
// These strings are the stored format itself. SaveJsonBaseData writes them and LoadJsonBaseData
// looks them up, and a key the loader does not find is skipped without a warning, so renaming one
// makes existing JSON quietly lose that field. Case counts: "Rotate" belongs to the object,
// "rotateType" to the nested VP object.
const QString Type = QStringLiteral("Type");
const QString SubType = QStringLiteral("SubType");
const QString Guid = QStringLiteral("Guid");
const QString Name = QStringLiteral("Name");
const QString Pos = QStringLiteral("Pos");
const QString Rect = QStringLiteral("Rect");
const QString Rotate = QStringLiteral("Rotate");
const QString Z = QStringLiteral("Z");
const QString Visible = QStringLiteral("Visible");
const QString ShowContent = QStringLiteral("ShowContent");
const QString Locked = QStringLiteral("Locked");
const QString Mirror = QStringLiteral("Mirror");
const QString Flip = QStringLiteral("Flip");
const QString Opacity = QStringLiteral("Opacity");
const QString Pen = QStringLiteral("Pen");
const QString Fill = QStringLiteral("Fill");
const QString Other = QStringLiteral("Other");
const QString VP = QStringLiteral("VP");
const QString Motion = QStringLiteral("Motion");
const QString RotateType = QStringLiteral("rotateType");
const QString RotateDegree = QStringLiteral("rotateDegree");
const QString ResizeAlign = QStringLiteral("resizeAlign");
const QString Draggable = QStringLiteral("draggable");
// pen map
const QString Color = QStringLiteral("color");
const QString Width = QStringLiteral("width");
const QString Style = QStringLiteral("style");
const QString Cap = QStringLiteral("cap");
const QString Join = QStringLiteral("join");
const QString Dashes = QStringLiteral("dashes");
} // namespace Key

// A pen's dash pattern in JSON has no more entries than this.
constexpr int kMaxDashes = 64;

// Strings, booleans and these number types map straight onto a JSON value. Other types, lists and
// maps among them, take the typed form made by variantToJson.
bool isPlainJson(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A JSON object is the mark of a typed value, and otherFromJson relies on it. That is why a map
// may not be inserted directly: it would be read back through jsonToVariant. A value without a
// JSON form is logged and left out, and the save goes on.
QJsonObject otherToJson(const QVariantMap &other)
{
    QJsonObject json;
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        if (isPlainJson(it.value())) {
            json.insert(it.key(), QJsonValue::fromVariant(it.value()));
            continue;
        }
        const QJsonObject typed = GetJsonUtil()->variantToJson(it.value());
        if (typed.isEmpty())
            qCDebug(lcObjectRecords) << "object JSON: other param" << it.key() << "has no JSON form";
        else
            json.insert(it.key(), typed);
    }
    return json;
}

// Reverses otherToJson into a fresh map, so nothing is merged with parameters the object already
// has. An entry that converts to an invalid variant is dropped, as if its key had been absent.
QVariantMap otherFromJson(const QJsonObject &json)
{
    QVariantMap other;
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        // Objects are the typed form of values that are not plain JSON.
        const QVariant value = it.value().isObject()
            ? GetJsonUtil()->jsonToVariant(it.value().toObject()) : it.value().toVariant();
        if (value.isValid())
            other.insert(it.key(), value);
    }
    return other;
}

// Enums are stored as their integer values, while the colour stays a QColor variant. QColor is no
// plain JSON type, so the caller passes the whole map through variantToJson.
QVariantMap penToMap(const QPen &pen)
{
    QVariantMap map{{Key::Color, pen.color()},
                    {Key::Width, pen.widthF()},
                    {Key::Style, int(pen.style())},
                    {Key::Cap, int(pen.capStyle())},
                    {Key::Join, int(pen.joinStyle())}};
    // For the built-in styles the pattern follows from the style number, so it is stored for
    // custom dashes alone.
    if (pen.style() == Qt::CustomDashLine) {
        QVariantList dashes;
        for (qreal dash : pen.dashPattern())
            dashes.append(double(dash));
        map.insert(Key::Dashes, dashes);
    }
    return map;
}

// Checks the whole map before touching pen, so a false return leaves the caller's pen as it was. A
// missing style, cap or join falls back to solid, round and round. A missing colour gives an
// invalid QColor and fails, while a missing width reads as 0, which Qt draws as a cosmetic pen.
bool penFromMap(const QVariantMap &map, QPen &pen)
{
    const QColor colour = map.value(Key::Color).value<QColor>();
    const double width = map.value(Key::Width).toDouble();
    const int style = map.value(Key::Style, int(Qt::SolidLine)).toInt();
    const int cap = map.value(Key::Cap, int(Qt::RoundCap)).toInt();
    const int join = map.value(Key::Join, int(Qt::RoundJoin)).toInt();
    // The numbers must be checked before they are cast to enums below. The styles run without gaps
    // from NoPen to CustomDashLine, so a range test is enough for them; cap and join values are
    // spaced flags and have to be compared one by one. The finite test is needed for NaN, which
    // would pass width < 0.
    if (!colour.isValid() || !qIsFinite(width) || width < 0 || style < Qt::NoPen
        || style > Qt::CustomDashLine
        || (cap != Qt::FlatCap && cap != Qt::SquareCap && cap != Qt::RoundCap)
        || (join != Qt::MiterJoin && join != Qt::BevelJoin && join != Qt::RoundJoin
            && join != Qt::SvgMiterJoin))
        return false;
    QPen read(QBrush(colour), width, Qt::PenStyle(style), Qt::PenCapStyle(cap),
              Qt::PenJoinStyle(join));
    if (style == Qt::CustomDashLine) {
        // Dashes come in pairs of dash and gap lengths.
        const QVariantList dashes = map.value(Key::Dashes).toList();
        // A custom style without dashes fails here too, because a missing key gives an empty list.
        // So [4, 2] passes, while [4, 2, 1] has a dash without its gap and is refused.
        if (dashes.isEmpty() || dashes.size() % 2 != 0 || dashes.size() > kMaxDashes)
            return false;
        QVector<qreal> pattern;
        for (const QVariant &dash : dashes) {
            const double length = dash.toDouble();
            // An entry that is not a number converts to 0 and is refused by the same test.
            if (!qIsFinite(length) || length <= 0)
                return false;
            pattern.append(length);
        }
        // setDashPattern switches the pen to CustomDashLine by itself, so it must stay inside this
        // branch; calling it for a built-in style would change that style.
        read.setDashPattern(pattern);
    }
    pen = read;
    return true;
}

// Reads the keys it finds; a present key of the wrong form fails the object.
class JsonReader
{
public:
    // The reader keeps a reference to json, not a copy, so the object must outlive it. Pass a
    // named object, as LoadJsonBaseData does with vp, and not a temporary.
    explicit JsonReader(const QJsonObject &json)
        : m_json(json)
    {
    }
    // Once false it stays false, so a caller can read all its keys in a row and test once at the
    // end.
    bool ok() const { return m_ok; }
    const QString &failedKey() const { return m_failedKey; }

    // An absent key leaves field alone, which lets the caller preset it with the value to keep. A
    // number written as a string counts as the wrong form.
    void number(const QString &key, double &field)
    {
        if (!m_json.contains(key))
            return;
        const QJsonValue value = m_json.value(key);
        if (!value.isDouble() || !qIsFinite(value.toDouble()))
            return fail(key);
        field = value.toDouble();
    }
    // Goes through number() with a double preset from field, so an absent or bad key converts back
    // to the same int. The range test must come before the cast, since casting a double that does
    // not fit an int is undefined. Fractions are cut towards zero: 2.9 becomes 2 and -2.9 becomes
    // -2.
    void integer(const QString &key, int &field)
    {
        double number = field;
        this->number(key, number);
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return fail(key);
        field = int(number);
    }
    // Strict about the form: 1 or "true" in place of a JSON boolean fails the object.
    void boolean(const QString &key, bool &field)
    {
        if (!m_json.contains(key))
            return;
        if (!m_json.value(key).isBool())
            return fail(key);
        field = m_json.value(key).toBool();
    }
    // An explicit null is not a string and fails, unlike an absent key.
    void text(const QString &key, QString &field)
    {
        if (!m_json.contains(key))
            return;
        if (!m_json.value(key).isString())
            return fail(key);
        field = m_json.value(key).toString();
    }
    // A JSON array of `count` finite numbers.
    bool numbers(const QString &key, int count, QVector<double> &out)
    {
        // False without a recorded failure: the return value tells whether out can be used, not
        // whether the JSON was good. Errors are found through ok().
        if (!m_json.contains(key))
            return false;
        const QJsonArray array = m_json.value(key).toArray();
        if (!m_json.value(key).isArray() || array.size() != count) {
            fail(key);
            return false;
        }
        // The caller reuses one vector for several keys. Without the clear, the Rect values would
        // follow those of Pos and be read from the wrong index. After a failure part way, out
        // holds a partial list and must not be used.
        out.clear();
        for (const QJsonValue &value : array) {
            if (!value.isDouble() || !qIsFinite(value.toDouble())) {
                fail(key);
                return false;
            }
            out.append(value.toDouble());
        }
        return true;
    }
    // Keeps the first failing key for the log; later failures do not overwrite it. Reading is not
    // stopped, so fields read after a failure may still be filled and the caller has to discard
    // the whole result.
    void fail(const QString &key)
    {
        if (m_ok)
            m_failedKey = key;
        m_ok = false;
    }

private:
    const QJsonObject &m_json;
    bool m_ok = true;
    QString m_failedKey;
};

} // namespace

bool CBaseObject::saveJson(QJsonObject &json)
{
    return SaveJsonBaseData(json);
}

// A failed load returns before anything is applied to the object. After a good one the rectangle
// may differ, so the dependent geometry is refreshed before the object is marked as loaded.
bool CBaseObject::loadJson(const QJsonObject &json)
{
    if (!LoadJsonBaseData(json))
        return false;
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}

// Works from a BaseState snapshot, the same structure LoadJsonBaseData fills, so a new field needs
// a line in both methods.
bool CBaseObject::SaveJsonBaseData(QJsonObject &json)
{
    BaseState state;
    captureBaseState(state, nullptr);
    // LoadJsonBaseData does not read this key, so loading does not change the kind of the object.
    json.insert(Key::Type, GetType());
    json.insert(Key::SubType, state.subtype);
    json.insert(Key::Guid, state.guid);
    json.insert(Key::Name, state.name);
    // The loader takes these arrays by index: x, y here and x, y, width, height for Rect. The
    // order and the number of entries are part of the format.
    json.insert(Key::Pos, QJsonArray{state.pos.x(), state.pos.y()});
    json.insert(Key::Rect, QJsonArray{state.rect.x(), state.rect.y(), state.rect.width(),
                                      state.rect.height()});
    json.insert(Key::Rotate, state.rotate);
    json.insert(Key::Z, state.z);
    json.insert(Key::Visible, state.visible);
    json.insert(Key::ShowContent, state.showContent);
    json.insert(Key::Locked, state.locked);
    json.insert(Key::Mirror, state.mirror);
    json.insert(Key::Flip, state.flip);
    json.insert(Key::Opacity, state.opacity);
    json.insert(Key::Pen, GetJsonUtil()->variantToJson(penToMap(state.pen)));
    // The fill is binary, so it travels as base64 text. Base64 is pure ASCII, which makes the
    // Latin-1 conversion lossless in both directions.
    json.insert(Key::Fill, QString::fromLatin1(BaseStateIO::fillBytes(state.fill).toBase64()));
    json.insert(Key::Other, otherToJson(state.other));
    json.insert(Key::VP, QJsonObject{{Key::RotateType, state.vpRotateType},
                                     {Key::RotateDegree, state.vpRotateDegree},
                                     {Key::ResizeAlign, state.vpResizeAlign},
                                     {Key::Draggable, state.vpDraggable}});
    json.insert(Key::Motion, state.motion);
    return true;
}

// Fills a copy of the current state, checks it, and applies it in one go at the end. Absent keys
// therefore keep their present values, and a partial JSON works as a patch. With {"Name": "A",
// "Opacity": "50"} the name is read into the copy, the string opacity fails, and neither reaches
// the object.
bool CBaseObject::LoadJsonBaseData(const QJsonObject &json)
{
    BaseState state;
    captureBaseState(state, nullptr);
    JsonReader read(json);
    read.integer(Key::SubType, state.subtype);
    read.text(Key::Guid, state.guid);
    read.text(Key::Name, state.name);
    QVector<double> values;
    if (read.numbers(Key::Pos, 2, values))
        state.pos = QPointF(values.at(0), values.at(1));
    if (read.numbers(Key::Rect, 4, values)) {
        state.rect = QRectF(values.at(0), values.at(1), values.at(2), values.at(3));
        // The numbers are finite one by one at this point; the rectangle is checked once more as a
        // whole. A refused one stays in state, which does no harm because state is then dropped.
        if (!BaseStateIO::isFiniteRect(state.rect))
            read.fail(Key::Rect);
    }
    read.number(Key::Rotate, state.rotate);
    read.number(Key::Z, state.z);
    read.boolean(Key::Visible, state.visible);
    read.boolean(Key::ShowContent, state.showContent);
    read.boolean(Key::Locked, state.locked);
    read.boolean(Key::Mirror, state.mirror);
    read.boolean(Key::Flip, state.flip);
    read.integer(Key::Opacity, state.opacity);
    // The presence test keeps the current pen when the key is absent. Without it, the empty map
    // would have no colour and penFromMap would fail the whole object.
    if (json.contains(Key::Pen)
        && !penFromMap(GetJsonUtil()->jsonToVariant(json.value(Key::Pen).toObject()).toMap(), state.pen))
        read.fail(Key::Pen);
    QString fill;
    read.text(Key::Fill, fill);
    // readFill must not run for an absent key, as it would be handed empty bytes instead of
    // leaving the fill alone. fromBase64 skips characters outside its alphabet, so it is
    // readFill's result that decides whether the data is good.
    if (json.contains(Key::Fill)
        && !BaseStateIO::readFill(QByteArray::fromBase64(fill.toLatin1()), state.fill))
        read.fail(Key::Fill);
    // The map is replaced as a whole: parameters of the current state that the JSON does not list
    // are gone from state. An empty object empties it.
    if (json.contains(Key::Other)) {
        if (json.value(Key::Other).isObject())
            state.other = otherFromJson(json.value(Key::Other).toObject());
        else
            read.fail(Key::Other);
    }
    // The nested object gets a reader of its own, and a failure inside it is reported under the
    // key VP. The isObject test is needed because toObject turns a wrong form, such as a string,
    // into an empty object that reads without error.
    if (json.contains(Key::VP)) {
        const QJsonObject vp = json.value(Key::VP).toObject();
        JsonReader readVp(vp);
        readVp.integer(Key::RotateType, state.vpRotateType);
        readVp.number(Key::RotateDegree, state.vpRotateDegree);
        readVp.text(Key::ResizeAlign, state.vpResizeAlign);
        readVp.boolean(Key::Draggable, state.vpDraggable);
        if (!readVp.ok() || !json.value(Key::VP).isObject())
            read.fail(Key::VP);
    }
    read.text(Key::Motion, state.motion);
    // The single check for the reads above; it has to stay ahead of applyBaseState so that a bad
    // value leaves the object untouched.
    if (!read.ok()) {
        qCWarning(lcObjectRecords) << "object JSON: bad value for" << read.failedKey();
        return false;
    }
    applyBaseState(state, nullptr);
    return true;
}

// --- settings JSON -------------------------------------------------------------

bool CBaseObject::GetSettingJson(QString &out)
{
    // The base has no settings; kinds report theirs.
    out.clear();
    return false;
}

// The base uses none of the arguments; false tells the caller that nothing was applied.
bool CBaseObject::SetSettingJson(const QString &json, bool record, bool undo)
{
    return false;
}

// Builds one entry of the settings panel. Values and bounds are strings even for numbers, with
// datatype stored beside them. An empty string means the bound is not given, while "0" is kept and
// written as a bound of zero.
QJsonObject CBaseObject::GetSettingJsonInput(const QString &id, const QString &label,
                                             const QString &value, const QString &type,
                                             const QString &min, const QString &max,
                                             const QString &unitOrValidator)
{
    QJsonObject entry{{QStringLiteral("id"), id},
                      {QStringLiteral("title"), label},
                      {QStringLiteral("control"), QStringLiteral("input")},
                      {QStringLiteral("value"), value},
                      {QStringLiteral("datatype"), type}};
    // The panel copies bounds and validator only when present.
    if (!min.isEmpty())
        entry.insert(QStringLiteral("minvalue"), min);
    if (!max.isEmpty())
        entry.insert(QStringLiteral("maxvalue"), max);
    if (!unitOrValidator.isEmpty()) {
        // A text input is restricted by a validator; a number carries a unit.
        entry.insert(type == QLatin1String("text") ? QStringLiteral("validator")
                                                   : QStringLiteral("unit"),
                     unitOrValidator);
    }
    return entry;
}

// The colour text is passed on as given, without a check.
QJsonObject CBaseObject::GetSettingJsonColorPicker(const QString &id, const QString &label,
                                                   const QString &colour)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), label},
                       {QStringLiteral("control"), QStringLiteral("colorpicker")},
                       {QStringLiteral("value"), colour}};
}

// The two lists are matched by position and may differ in length. Values a, b, c with labels K1,
// K2 give three options: K1 with a, K2 with b, and c labelled by its own value. A surplus label
// gives an option without a value.
QJsonObject CBaseObject::GetSettingJsonComboBox(const QString &id, const QString &label, int index,
                                                const QStringList &values,
                                                const QStringList &labelKeys)
{
    QJsonArray options;
    const int count = qMax(values.size(), labelKeys.size());
    for (int i = 0; i < count; ++i) {
        QJsonObject option;
        // The fallback stays in range: i is below the longer of the two sizes, so when the labels
        // have run out there is still a value.
        option.insert(QStringLiteral("label"), i < labelKeys.size() ? labelKeys.at(i) : values.at(i));
        if (i < values.size())
            option.insert(QStringLiteral("value"), values.at(i));
        options.append(option);
    }
    // The entry's value is the chosen position as text, such as "1", not the option's own value.
    // It is not checked against the number of options.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), label},
                       {QStringLiteral("control"), QStringLiteral("combobox")},
                       {QStringLiteral("value"), QString::number(index)},
                       {QStringLiteral("options"), options}};
}

// The state is written as the text "true" or "false", in line with the string values of the other
// controls.
QJsonObject CBaseObject::GetSettingJsonSwitch(const QString &id, const QString &label, bool value)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), label},
                       {QStringLiteral("control"), QStringLiteral("switch")},
                       {QStringLiteral("value"), value ? QStringLiteral("true")
                                                       : QStringLiteral("false")}};
}
