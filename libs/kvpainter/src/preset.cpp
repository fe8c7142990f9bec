/*
 * Reads and writes brush presets as JSON. readPresetFile() checks the file, parsePreset() checks
 * the bytes, nesting and header, and a chain of Fields readers then fills a local KvPreset that is
 * handed out only when everything passed. The first failure leaves one reason in `error`.
 * Out-of-range numbers are clamped, while wrong types, unknown choices and malformed curves refuse
 * the preset. applyTo() copies the brush values into a BrushParams, and writePreset() builds the
 * text through JsonOut in a fixed member order.
 */
#include "preset.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace kvp {

namespace {

// Limits each text member, not just the name: choices, the tip image and the filter id use it too.
// It counts UTF-16 units, as QString::size() does.
constexpr int kMaxNameLength = 200;
constexpr int kMaxCurvePoints = 16;

// Depth counts objects and arrays, with the root as 1; plain values add nothing. The check comes
// before the children are visited, so the recursion goes at most one level past kMaxPresetDepth.
bool withinDepth(const QJsonValue &value, int depth)
{
    if (!value.isObject() && !value.isArray())
        return true;
    if (depth > kMaxPresetDepth)
        return false;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!withinDepth(it.value(), depth + 1))
                return false;
        }
        return true;
    }
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        if (!withinDepth(item, depth + 1))
            return false;
    }
    return true;
}

// Reads the optional members of one JSON object of a preset. A missing member
// keeps the default; a member of the wrong kind stops the read with a reason
// naming its path.
class Fields
{
public:
    Fields(const QJsonObject &object, QString path, QString &error)
        : m_object(object), m_path(std::move(path)), m_error(error)
    {
    }

    // Leaves `out` alone when the member is missing, so the caller's initial value is the default.
    // JSON null is not "missing" and is refused here, unlike in curve().
    bool number(const char *key, double low, double high, double &out) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (!value.isDouble() || !qIsFinite(value.toDouble()))
            return fail(key, QStringLiteral("must be a finite number"));
        // Out-of-range values are pulled in, not refused: a "size" of 5000 is read as 3000.
        out = qBound(low, value.toDouble(), high);
        return true;
    }

    bool integer(const char *key, int low, int high, int &out) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        const double number = value.toDouble();
        if (!value.isDouble() || !qIsFinite(number) || std::floor(number) != number)
            return fail(key, QStringLiteral("must be a whole number"));
        // Clamped as a double first, so that a value like 1e12 cannot overflow the cast; with a
        // limit of 256 it becomes 256.
        out = int(qBound(double(low), number, double(high)));
        return true;
    }

    bool flag(const char *key, bool &out) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (!value.isBool())
            return fail(key, QStringLiteral("must be true or false"));
        out = value.toBool();
        return true;
    }

    bool text(const char *key, int maxLength, QString &out) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return fail(key, QStringLiteral("must be a string"));
        // Text that is too long is refused and not cut, so a name is either kept whole or
        // reported.
        if (value.toString().size() > maxLength)
            return fail(key, QStringLiteral("is longer than %1 characters").arg(maxLength));
        out = value.toString();
        return true;
    }

    bool choice(const char *key, const QStringList &allowed, QString &out) const
    {
        // Starts from the current value, so a missing member passes through text() unchanged. The
        // default therefore has to be in `allowed` as well, or a preset without the member would
        // fail.
        QString value = out;
        if (!text(key, kMaxNameLength, value))
            return false;
        // Short lists, such as the four paint kinds, are spelled out in the message; the composite
        // operations exceed eight entries and are not. Passing both texts to one arg() call keeps
        // a "%2" inside the user's value from being replaced.
        if (!allowed.contains(value))
            return fail(key, allowed.size() <= 8
                                 ? QStringLiteral("\"%1\" is not one of %2").arg(value, allowed.join(QLatin1String(", ")))
                                 : QStringLiteral("\"%1\" is not a known value").arg(value));
        out = value;
        return true;
    }

    // Answers false on error; `present` tells whether the member exists.
    bool object(const char *key, QJsonObject &out, bool &present) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // JSON null counts as present and then fails the object test.
        present = !value.isUndefined();
        if (!present)
            return true;
        if (!value.isObject())
            return fail(key, QStringLiteral("must be an object"));
        out = value.toObject();
        return true;
    }

    bool curve(const char *key, PressureCurve &out) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        // Null means "no curve" and must be accepted, because JsonOut::curve() writes it for a
        // curve with fewer than two points.
        if (value.isUndefined() || value.isNull())
            return true;
        if (!value.isArray())
            return fail(key, QStringLiteral("must be null or an array of [x, y] points"));
        const QJsonArray points = value.toArray();
        if (points.size() < 2 || points.size() > kMaxCurvePoints)
            return fail(key, QStringLiteral("must have 2 to %1 points").arg(kMaxCurvePoints));
        QVector<QPointF> curve;
        for (const QJsonValue &item : points) {
            const QJsonArray point = item.toArray();
            // toArray() gives an empty array for anything else, and the size test comes before
            // at(), so items of the wrong shape end here.
            if (!item.isArray() || point.size() != 2 || !point.at(0).isDouble() || !point.at(1).isDouble())
                return fail(key, QStringLiteral("points must be [x, y] number pairs"));
            const double x = point.at(0).toDouble();
            const double y = point.at(1).toDouble();
            if (!qIsFinite(x) || !qIsFinite(y))
                return fail(key, QStringLiteral("points must be finite"));
            // Strictly rising x keeps the points sorted and without duplicates, so no two
            // neighbours have zero distance. For x values 0, 0.5, 0.5, 1 the third point is
            // refused.
            if (x < 0.0 || x > 1.0 || (!curve.isEmpty() && x <= curve.last().x()))
                return fail(key, QStringLiteral("x must rise strictly from 0 to 1"));
            // Only y is clamped: 1.4 becomes 1, while an x of 1.4 fails the preset.
            curve.append(QPointF(x, qBound(0.0, y, 1.0)));
        }
        // With the ends exactly at 0 and 1, every x in that range lies on or between two points.
        if (curve.first().x() != 0.0 || curve.last().x() != 1.0)
            return fail(key, QStringLiteral("x must rise strictly from 0 to 1"));
        out.points = curve;
        return true;
    }

    // Builds the dotted path shown in messages: "interrupt" read inside "clone" becomes
    // "clone.interrupt", while a root member has no prefix.
    QString childPath(const char *key) const
    {
        return m_path.isEmpty() ? QString::fromLatin1(key) : m_path + QLatin1Char('.') + QLatin1String(key);
    }

    QString &error() const { return m_error; }

    // Returns false in every case so that readers can write "return fail(...)". For "angle" inside
    // "tip" the text begins with "tip.angle" in quotes.
    bool fail(const char *key, const QString &reason) const
    {
        m_error = QStringLiteral("\"%1\" %2").arg(childPath(key), reason);
        return false;
    }

private:
    QJsonObject m_object;
    QString m_path;
    // A reference to the caller's string, shared by parent and child readers. That string must
    // outlive them, and const methods can still write to it.
    QString &m_error;
};

// A missing object is a success and `read` is not called, so all its defaults stay. The child
// reader writes to the parent's error string, which lets a nested reason reach the caller
// unchanged.
bool readSubObject(const Fields &parent, const char *key, const std::function<bool(const Fields &)> &read)
{
    QJsonObject object;
    bool present = false;
    if (!parent.object(key, object, present))
        return false;
    return !present || read(Fields(object, parent.childPath(key), parent.error()));
}

bool readTip(const Fields &f, PresetTip &tip, std::optional<double> &hardness)
{
    static const QStringList shapes = {QStringLiteral("round"),  QStringLiteral("rect"), QStringLiteral("bristle"),
                                       QStringLiteral("spray"),  QStringLiteral("ring"), QStringLiteral("star"),
                                       QStringLiteral("image")};
    static const QStringList colorModes = {QStringLiteral("mask"), QStringLiteral("color")};
    // -1 marks "not given". number() clamps to 0..1, so any value from the file ends up at 0 or
    // above; even -5 becomes 0 and counts as given.
    double tipHardness = -1.0;
    // Stops at the first bad member, so this order decides which reason is reported. `tip` may be
    // half filled by then, which does no harm because parsePreset() drops its local result on
    // failure.
    if (!f.choice("shape", shapes, tip.shape) || !f.number("hardness", 0.0, 1.0, tipHardness)
        || !f.number("roundness", 0.05, 1.0, tip.roundness) || !f.number("angle", -360.0, 360.0, tip.angle)
        || !f.flag("antialias", tip.antialias) || !f.text("image", kMaxNameLength, tip.image)
        || !f.choice("colorMode", colorModes, tip.colorMode) || !f.integer("count", 1, 256, tip.count)
        || !f.number("density", 0.0, 1.0, tip.density) || !f.number("innerRatio", 0.0, 1.0, tip.innerRatio)
        || !f.integer("seed", 0, std::numeric_limits<int>::max(), tip.seed))
        return false;
    if (tipHardness >= 0.0)
        hardness = tipHardness;
    // Tip names are looked up inside the tip folders; anything path-like could leave them.
    if (!tip.image.isEmpty() && !isBareTipName(tip.image))
        return f.fail("image", QStringLiteral("must be a bare .png file name"));
    // Other shapes may carry an image name too, but only "image" cannot do without one.
    if (tip.shape == QLatin1String("image") && tip.image.isEmpty())
        return f.fail("image", QStringLiteral("is required for the shape \"image\""));
    return true;
}

// All members are optional, so an empty "dynamics" object succeeds and changes nothing.
bool readDynamics(const Fields &f, PresetDynamics &dynamics)
{
    return f.curve("sizePressure", dynamics.sizePressure) && f.curve("flowPressure", dynamics.flowPressure)
           && f.number("sizeJitter", 0.0, 1.0, dynamics.sizeJitter)
           && f.number("angleJitter", 0.0, 360.0, dynamics.angleJitter)
           && f.number("scatter", 0.0, 10.0, dynamics.scatter)
           && f.number("opacityJitter", 0.0, 1.0, dynamics.opacityJitter)
           && f.flag("angleFollowsStroke", dynamics.angleFollowsStroke);
}

// Uses the same ranges as FilterConfig::apply(), so a changed limit belongs in both places. This
// reader is stricter about types: a horizRadius of 12.6 is refused here but rounded to 13 there.
bool readFilterConfig(const Fields &c, FilterConfig &config)
{
    bool lockAspect = false;
    if (!c.integer("horizRadius", 0, 100, config.horizRadius) || !c.integer("vertRadius", 0, 100, config.vertRadius)
        || !c.flag("lockAspect", lockAspect) || !c.number("halfSize", 0.5, 50.0, config.halfSize)
        || !c.number("amount", 0.0, 10.0, config.amount) || !c.integer("threshold", 0, 255, config.threshold)
        || !c.flag("lightnessOnly", config.lightnessOnly))
        return false;
    // Runs after both radii are read, so the horizontal one wins wherever the members stand in the
    // file.
    if (lockAspect)
        config.vertRadius = config.horizRadius;
    return true;
}

bool readFilter(const Fields &f, KvPreset &preset)
{
    // The id is only limited in length; it is not compared with a list of filters.
    return f.text("id", kMaxNameLength, preset.filterId)
           && readSubObject(f, "config", [&](const Fields &c) { return readFilterConfig(c, preset.filterConfig); });
}

} // namespace

bool isBareTipName(const QString &name)
{
    // Allows 1 to 120 letters, digits, dots, underscores or hyphens before a lower-case ".png".
    // Slashes, backslashes and colons are not in the set.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,120}\\.png$"));
    // The pattern alone would accept "a..b.png", because dots are allowed characters; the second
    // test refuses it.
    return pattern.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

// `preset` is written only on success. The checks run from cheap to costly, and each one relies on
// those before it.
bool parsePreset(const QByteArray &bytes, const QString &fallbackName, KvPreset &preset, QString &error)
{
    if (bytes.size() > kMaxPresetBytes) {
        error = QStringLiteral("is larger than %1 bytes").arg(kMaxPresetBytes);
        return false;
    }
    // Has to be tested on the raw bytes, since Qt's JSON parser skips a UTF-8 byte order mark
    // without reporting it.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        error = QStringLiteral("starts with a byte order mark");
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("is not valid JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        error = QStringLiteral("is not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    // Checked once for the whole tree, including members that no reader asks for; those are
    // otherwise ignored.
    if (!withinDepth(root, 1)) {
        error = QStringLiteral("is nested deeper than %1 levels").arg(kMaxPresetDepth);
        return false;
    }
    // toString() is empty for a missing or non-text member, so both fail with the same reason as a
    // wrong name.
    if (root.value(QLatin1String("format")).toString() != QLatin1String("kvpainter-preset")) {
        error = QStringLiteral("\"format\" is not \"kvpainter-preset\"");
        return false;
    }
    const QJsonValue version = root.value(QLatin1String("version"));
    // The number may be written 1 or 1.0, but the text "1" is refused.
    if (!version.isDouble() || version.toDouble() != 1.0) {
        error = QStringLiteral("\"version\" is not 1");
        return false;
    }

    KvPreset result;
    // Stays only if "name" is missing; an empty "name" in the file replaces it.
    result.name = fallbackName;
    // The two hardness values are kept apart until all members are read. With 0.9 on the brush and
    // 0.4 on the tip the result is 0.9, with only the tip's it is 0.4, and with neither the
    // default stays.
    std::optional<double> tipHardness;
    double hardness = -1.0;
    const Fields f(root, QString(), error);
    // The && chain ends at the first failure, so later members are not read and cannot overwrite
    // its reason.
    const bool ok =
        f.text("name", kMaxNameLength, result.name) && f.choice("kind", paintKinds(), result.kind)
        && f.number("size", 0.5, 3000.0, result.size) && f.number("sizeScale", 0.01, 10.0, result.sizeScale)
        && f.number("opacity", 0.0, 1.0, result.opacity) && f.number("flow", 0.01, 1.0, result.flow)
        && f.number("spacing", 0.02, 10.0, result.spacing) && f.number("hardness", 0.0, 1.0, hardness)
        && f.choice("compositeOp", compositeOpNames(), result.compositeOp)
        && f.flag("preserveAlpha", result.preserveAlpha)
        && readSubObject(f, "tip", [&](const Fields &t) { return readTip(t, result.tip, tipHardness); })
        && readSubObject(f, "dynamics", [&](const Fields &d) { return readDynamics(d, result.dynamics); })
        && readSubObject(f, "filter", [&](const Fields &x) { return readFilter(x, result); })
        && readSubObject(f, "smudge",
                         [&](const Fields &s) { return s.number("length", 0.0, 1.0, result.smudgeLength); })
        && readSubObject(f, "clone", [&](const Fields &c) { return c.flag("interrupt", result.cloneInterrupt); });
    if (!ok)
        return false;
    // The brush's own "hardness" wins; the tip's stands in for a preset without one.
    if (hardness >= 0.0)
        result.hardness = hardness;
    else if (tipHardness)
        result.hardness = *tipHardness;
    preset = result;
    return true;
}

bool readPresetFile(const QString &path, KvPreset &preset, QString &error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        error = QStringLiteral("does not exist");
        return false;
    }
    // Directories and other non-files exist too, so the existence test alone would let them
    // through to open().
    if (!info.isFile()) {
        error = QStringLiteral("is not a regular file");
        return false;
    }
    // Refuses a large file before it is opened or any memory is reserved for it.
    if (info.size() > kMaxPresetBytes) {
        error = QStringLiteral("is larger than %1 bytes").arg(kMaxPresetBytes);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return false;
    }
    // One byte past the limit shows a file that grew since it was measured.
    // By its own size: read(n) reserves all n bytes before it reads.
    const QByteArray bytes = file.read(std::min(file.size(), kMaxPresetBytes) + 1);
    // A failed read returns short or empty data, which would otherwise be reported as invalid
    // JSON.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return false;
    }
    // The extra byte makes a file that grew fail the size test in parsePreset(). The fallback name
    // drops only the last suffix: "soft.round.json" gives "soft.round".
    return parsePreset(bytes, info.completeBaseName(), preset, error);
}

// Leaves colour, eraser mode, disablePressure, cloneSource and both file paths as they were. The
// tip, dynamics, smudge length and sizeScale have no counterpart in BrushParams and are not passed
// on.
void KvPreset::applyTo(BrushParams &params) const
{
    // Copied without halving: BrushParams::radius holds a diameter despite its name.
    params.radius = size;
    params.opacity = opacity;
    params.flow = flow;
    params.spacing = spacing;
    params.hardness = hardness;
    params.compositeOp = compositeOp;
    params.preserveAlpha = preserveAlpha;
    params.paintOp = kind;
    params.filterId = filterId;
    params.filterConfig = filterConfig;
    params.cloneInterrupt = cloneInterrupt;
    params.presetName = name;
}

namespace {

// A small ordered JSON writer: QJsonDocument would sort the keys.
class JsonOut
{
public:
    void begin() { open('{'); }
    void end() { close('}'); }
    void key(const char *name)
    {
        separate();
        m_out += quoted(QString::fromLatin1(name)) + ": ";
        // Tells open() that a value is due, so the bracket lands after the colon and not on a new
        // line. Value writers that bypass open() must clear it themselves.
        m_afterKey = true;
    }
    void number(const char *name, double value)
    {
        key(name);
        m_out += formatNumber(value);
        m_afterKey = false;
    }
    void text(const char *name, const QString &value)
    {
        key(name);
        m_out += quoted(value);
        m_afterKey = false;
    }
    void flag(const char *name, bool value)
    {
        key(name);
        m_out += value ? "true" : "false";
        m_afterKey = false;
    }
    // Leaves the object open; each call needs its own end().
    void object(const char *name)
    {
        key(name);
        open('{');
    }
    void curve(const char *name, const PressureCurve &curve)
    {
        key(name);
        // One point is written as null as well, because the reader refuses arrays with fewer than
        // two.
        if (curve.points.size() < 2) {
            m_out += "null";
        } else {
            m_out += '[';
            for (int i = 0; i < curve.points.size(); ++i) {
                if (i > 0)
                    m_out += ", ";
                m_out += '[' + formatNumber(curve.points[i].x()) + ", " + formatNumber(curve.points[i].y()) + ']';
            }
            m_out += ']';
        }
        m_afterKey = false;
    }
    QByteArray result() const { return m_out + '\n'; }

    static QByteArray formatNumber(double value)
    {
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(value))
            return "0";
        // Whole values lose their decimals, so 20.0 is written as 20. Below 1e15 the value fits
        // qint64 and the cast is exact.
        if (std::floor(value) == value && std::fabs(value) < 1e15)
            return QByteArray::number(qint64(value));
        // Takes the first precision that reads back as the same double: 0.1 is done at 6 digits as
        // "0.1", while one third needs 16. Seventeen digits are enough for any finite double.
        for (int precision = 6; precision <= 17; ++precision) {
            const QByteArray text = QByteArray::number(value, 'g', precision);
            if (text.toDouble() == value)
                return text;
        }
        return QByteArray::number(value, 'g', 17);
    }

private:
    static QByteArray quoted(const QString &text)
    {
        // Lets Qt do the escaping by wrapping the text in a one-element array, then cuts off the
        // outer brackets. A text a"b becomes ["a\"b"] and then "a\"b".
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    }
    void open(char bracket)
    {
        // For the root object there is no container yet, and separate() returns without writing
        // anything.
        if (!m_afterKey)
            separate();
        m_out += bracket;
        m_first.push_back(true);
        m_afterKey = false;
    }
    void close(char bracket)
    {
        const bool empty = m_first.back();
        // Popped before newline(), so the closing bracket is indented like the line that opened
        // it. An empty container closes on the same line as {}.
        m_first.pop_back();
        if (!empty)
            newline();
        m_out += bracket;
    }
    void separate()
    {
        if (m_afterKey || m_first.empty())
            return;
        // The first member gets a line break without a comma and each later one gets both, so no
        // comma is left before the closing bracket.
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
        newline();
    }
    void newline()
    {
        m_out += '\n';
        // Four spaces per open container: a member of "tip" inside the root gets eight.
        m_out += QByteArray(int(m_first.size()) * 4, ' ');
    }

    QByteArray m_out;
    // One entry per open container, true until its first member is written.
    std::vector<bool> m_first;
    bool m_afterKey = false;
};

} // namespace

QByteArray writePreset(const KvPreset &preset)
{
    // Needed only for the smudge length, which is written for other kinds when it differs from the
    // default.
    const KvPreset defaults;
    JsonOut out;
    out.begin();
    out.text("format", QStringLiteral("kvpainter-preset"));
    out.number("version", 1);
    out.text("name", preset.name);
    out.text("kind", preset.kind);
    out.number("size", preset.size);
    out.number("sizeScale", preset.sizeScale);
    out.number("opacity", preset.opacity);
    out.number("flow", preset.flow);
    out.number("spacing", preset.spacing);
    // The tip's own hardness is not written; parsePreset() has already folded it into this value.
    out.number("hardness", preset.hardness);
    out.text("compositeOp", preset.compositeOp);
    out.flag("preserveAlpha", preset.preserveAlpha);

    const PresetTip &tip = preset.tip;
    // The shape decides which tip members are written. A "round" tip with a changed count loses
    // that count in the text, and it reads back as the default.
    const bool image = tip.shape == QLatin1String("image");
    const bool counted = tip.shape == QLatin1String("bristle") || tip.shape == QLatin1String("star");
    const bool seeded = tip.shape == QLatin1String("bristle") || tip.shape == QLatin1String("spray");
    out.object("tip");
    out.text("shape", tip.shape);
    out.number("roundness", tip.roundness);
    out.number("angle", tip.angle);
    out.flag("antialias", tip.antialias);
    // A name left on another shape is kept, so switching the shape back later still finds its
    // image.
    if (image || !tip.image.isEmpty()) {
        out.text("image", tip.image);
        out.text("colorMode", tip.colorMode);
    }
    if (counted)
        out.number("count", tip.count);
    if (tip.shape == QLatin1String("spray"))
        out.number("density", tip.density);
    if (tip.shape == QLatin1String("ring") || tip.shape == QLatin1String("star"))
        out.number("innerRatio", tip.innerRatio);
    if (seeded)
        out.number("seed", tip.seed);
    out.end();

    const PresetDynamics &d = preset.dynamics;
    // One active setting is enough to write the whole object, with an unused curve as null.
    if (d.sizePressure.points.size() >= 2 || d.flowPressure.points.size() >= 2 || d.sizeJitter > 0.0
        || d.angleJitter > 0.0 || d.scatter > 0.0 || d.opacityJitter > 0.0 || d.angleFollowsStroke) {
        out.object("dynamics");
        out.curve("sizePressure", d.sizePressure);
        out.curve("flowPressure", d.flowPressure);
        out.number("sizeJitter", d.sizeJitter);
        out.number("angleJitter", d.angleJitter);
        out.number("scatter", d.scatter);
        out.number("opacityJitter", d.opacityJitter);
        out.flag("angleFollowsStroke", d.angleFollowsStroke);
        out.end();
    }
    // A filter preset gets this block even with an empty id, and another kind gets it if an id is
    // set, so its configuration is not lost.
    if (preset.kind == QLatin1String("filter") || !preset.filterId.isEmpty()) {
        out.object("filter");
        out.text("id", preset.filterId);
        out.object("config");
        const FilterConfig &c = preset.filterConfig;
        out.number("horizRadius", c.horizRadius);
        out.number("vertRadius", c.vertRadius);
        out.number("halfSize", c.halfSize);
        out.number("amount", c.amount);
        out.number("threshold", c.threshold);
        out.flag("lightnessOnly", c.lightnessOnly);
        // Closes "config"; the next call closes "filter". A missing end() would leave brackets
        // open and shift the indentation of all that follows.
        out.end();
        out.end();
    }
    if (preset.kind == QLatin1String("smudge") || preset.smudgeLength != defaults.smudgeLength) {
        out.object("smudge");
        out.number("length", preset.smudgeLength);
        out.end();
    }
    // For kinds other than "clone" only a true flag is worth writing.
    if (preset.kind == QLatin1String("clone") || preset.cloneInterrupt) {
        out.object("clone");
        out.flag("interrupt", preset.cloneInterrupt);
        out.end();
    }
    out.end();
    return out.result();
}

} // namespace kvp
