/*
 * Moves single fields between C++ variables and a JSON object, in the direction fixed when the
 * ParamFields is built. Each field method first branches on reading(): writing hands the value to
 * put, reading fetches it with take and converts it. Both helpers add the key to m_known, so after
 * a pass over a record's fields knownKeys() tells its own keys from foreign ones. Numeric reads go
 * through toNumber or toInteger, which report failure without touching their output.
 */
#include "ParamFields.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bounds for untrusted point lists.
constexpr int kMaxPoints = 100000;
constexpr int kMaxCurvePoints = 256;

// The straight line that maps each level to itself, used when a channel read from JSON has too few
// points to form a curve.
QList<QPoint> identityCurve()
{
    return {QPoint(0, 0), QPoint(255, 255)};
}

} // namespace

bool ParamFields::toNumber(const QJsonValue &value, double *out)
{
    // Text is trimmed and parsed, so " 12.5 " gives 12.5, and true gives 1. Null, arrays and
    // objects fail.
    double v = 0.0;
    bool ok = true;
    if (value.isDouble())
        v = value.toDouble();
    else if (value.isBool())
        v = value.toBool() ? 1.0 : 0.0;
    else if (value.isString())
        v = value.toString().trimmed().toDouble(&ok);
    else
        ok = false;
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool ParamFields::toInteger(const QJsonValue &value, int *out)
{
    double v = 0.0;
    if (!toNumber(value, &v))
        return false;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The range test has to come
    // before the cast, since converting a double that does not fit an int is undefined in C++.
    v = std::round(v);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *out = int(v);
    return true;
}

QJsonValue ParamFields::take(const char *key)
{
    const QString name = QString::fromLatin1(key);
    // Recorded even when the JSON lacks the key; the value returned is then undefined, which the
    // callers' type checks turn down.
    m_known.insert(name);
    return m_json.value(name);
}

void ParamFields::put(const char *key, const QJsonValue &value)
{
    const QString name = QString::fromLatin1(key);
    m_known.insert(name);
    m_json.insert(name, value);
}

void ParamFields::boolean(const char *key, bool &value)
{
    if (!reading()) {
        put(key, value);
        return;
    }
    const QJsonValue v = take(key);
    if (v.isBool()) {
        value = v.toBool();
    } else if (v.isString()) {
        // Case and outer spaces do not matter. Other text, such as "yes", leaves the field as it
        // was.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("1"))
            value = true;
        else if (s == QLatin1String("false") || s == QLatin1String("0"))
            value = false;
    } else if (v.isDouble()) {
        value = v.toDouble() != 0.0;
    }
}

void ParamFields::integer(const char *key, int &value, int min, int max)
{
    if (!reading()) {
        put(key, value);
        return;
    }
    int v = 0;
    // Out-of-range input is pulled to the nearest bound, not refused: with a range of 0 to 100,
    // 250 reads as 100. min must not exceed max. Writing does not clamp.
    if (toInteger(take(key), &v))
        value = qBound(min, v, max);
}

void ParamFields::number(const char *key, double &value, double min, double max)
{
    if (!reading()) {
        put(key, value);
        return;
    }
    double v = 0.0;
    if (toNumber(take(key), &v))
        value = qBound(min, v, max);
}

void ParamFields::text(const char *key, QString &value)
{
    if (!reading()) {
        put(key, value);
        return;
    }
    const QJsonValue v = take(key);
    if (v.isString())
        value = v.toString();
    else if (v.isDouble())
        value = QString::number(v.toDouble());
}

void ParamFields::integers(const char *key, QVector<int> &values, int min, int max)
{
    if (!reading()) {
        QJsonArray array;
        for (int v : values)
            array.append(v);
        put(key, array);
        return;
    }
    // A value that is not an array becomes an empty one, so nothing changes. Entries are matched
    // by position: a field of length 3 reading [5, "x"] takes 5 and keeps its second and third
    // values, and surplus entries are ignored.
    const QJsonArray array = take(key).toArray();
    for (int i = 0; i < values.size() && i < array.size(); ++i) {
        int v = 0;
        if (toInteger(array.at(i), &v))
            values[i] = qBound(min, v, max);
    }
}

void ParamFields::numbers(const char *key, QVector<double> &values, double min, double max)
{
    if (!reading()) {
        QJsonArray array;
        for (double v : values)
            array.append(v);
        put(key, array);
        return;
    }
    const QJsonArray array = take(key).toArray();
    for (int i = 0; i < values.size() && i < array.size(); ++i) {
        double v = 0.0;
        if (toNumber(array.at(i), &v))
            values[i] = qBound(min, v, max);
    }
}

void ParamFields::value(const char *key, QJsonValue &value)
{
    if (!reading()) {
        // An undefined value still marks its key as known, so a caller comparing keys does not
        // take it for a foreign one.
        if (!value.isUndefined())
            put(key, value);
        else
            m_known.insert(QString::fromLatin1(key));
        return;
    }
    // Assigned without a type check: an absent key makes the value undefined, which the write
    // branch then leaves out again.
    value = take(key);
}

void ParamFields::object(const char *key, QJsonObject &value)
{
    if (!reading()) {
        put(key, value);
        return;
    }
    const QJsonValue v = take(key);
    if (v.isObject())
        value = v.toObject();
}

void ParamFields::argbHex(const char *key, QColor &value)
{
    if (!reading()) {
        // rgba() packs alpha in the top byte, so opaque red is written as "ffff0000".
        put(key, QString::asprintf("%08x", value.rgba()));
        return;
    }
    QString s = take(key).toString().trimmed();
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    bool ok = false;
    const uint argb = s.toUInt(&ok, 16);
    if (!ok)
        return;
    // The digit count decides the meaning: "80ff0000" is red with alpha 0x80, while "ff0000" has
    // no alpha and gets 0xff ORed in. Any other length leaves the colour alone.
    if (s.size() == 8)
        value = QColor::fromRgba(argb);
    else if (s.size() == 6)
        value = QColor::fromRgb(QRgb(argb | 0xff000000u));
}

void ParamFields::points(const char *key, QList<QPointF> &values)
{
    if (!reading()) {
        QJsonArray array;
        for (const QPointF &p : values)
            array.append(QJsonArray{p.x(), p.y()});
        put(key, array);
        return;
    }
    const QJsonValue v = take(key);
    if (!v.isArray())
        return;
    // Collected apart and assigned as a whole at the end, so an empty array clears the field while
    // a value that is not an array keeps it. Malformed pairs are dropped and do not count towards
    // the limit.
    QList<QPointF> read;
    for (const QJsonValue &item : v.toArray()) {
        const QJsonArray pair = item.toArray();
        double x = 0.0;
        double y = 0.0;
        if (pair.size() == 2 && toNumber(pair.at(0), &x) && toNumber(pair.at(1), &y))
            read.append(QPointF(x, y));
        if (read.size() >= kMaxPoints)
            break;
    }
    values = read;
}

void ParamFields::curves(const char *key, QList<QList<QPoint>> &channels)
{
    if (!reading()) {
        QJsonArray array;
        for (const QList<QPoint> &channel : channels) {
            QJsonArray points;
            for (const QPoint &p : channel)
                points.append(QJsonArray{p.x(), p.y()});
            array.append(points);
        }
        put(key, array);
        return;
    }
    const QJsonArray array = take(key).toArray();
    // The field's own channel count rules: extra channels in the JSON are ignored, and channels
    // the JSON does not reach keep their points.
    for (int c = 0; c < channels.size() && c < array.size(); ++c) {
        QList<QPoint> read;
        for (const QJsonValue &item : array.at(c).toArray()) {
            const QJsonArray pair = item.toArray();
            int x = 0;
            int y = 0;
            if (pair.size() == 2 && toInteger(pair.at(0), &x) && toInteger(pair.at(1), &y))
                read.append(QPoint(qBound(0, x, 255), qBound(0, y, 255)));
            if (read.size() >= kMaxCurvePoints)
                break;
        }
        // std::unique only drops equal neighbours, so the points must be sorted by x first. The
        // stable sort keeps the order of the JSON among equal x, so the first one listed wins: of
        // [128, 200] and [128, 50], the point (128, 200) stays. Clamping came earlier, so x values
        // of 255 and 300 also count as equal.
        std::stable_sort(read.begin(), read.end(), [](const QPoint &a, const QPoint &b) { return a.x() < b.x(); });
        read.erase(std::unique(read.begin(), read.end(), [](const QPoint &a, const QPoint &b) { return a.x() == b.x(); }),
                   read.end());
        // At least two distinct x values are needed; a channel present but empty or malformed is
        // therefore reset to the straight line, not kept.
        channels[c] = read.size() >= 2 ? read : identityCurve();
    }
}
