#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QVector>

// One description of a record's JSON keys serves both directions: each record
// lists its fields once, and the same list reads and writes them, so the two
// cannot drift apart. Reading is lenient (numbers written as text, booleans as
// numbers) and clamps to the given ranges; a key that is absent or unreadable
// leaves the field at its default.
class ParamFields
{
public:
    enum Mode { Read, Write };

    ParamFields(QJsonObject &json, Mode mode) : m_json(json), m_mode(mode) {}

    bool reading() const { return m_mode == Read; }
    const QSet<QString> &knownKeys() const { return m_known; }

    void boolean(const char *key, bool &value);
    void integer(const char *key, int &value, int min, int max);
    void number(const char *key, double &value, double min, double max);
    void text(const char *key, QString &value);
    // Fixed-length arrays: the field's current length is the length read and written.
    void integers(const char *key, QVector<int> &values, int min, int max);
    void numbers(const char *key, QVector<double> &values, double min, double max);
    // Kept as given; an undefined value is not written.
    void value(const char *key, QJsonValue &value);
    void object(const char *key, QJsonObject &value);
    // Eight hex digits AARRGGBB without "#" (six digits read as opaque).
    void argbHex(const char *key, QColor &value);
    // [[x, y], ...]
    void points(const char *key, QList<QPointF> &values);
    // [[[x, y], ...], ...] model points 0..255, one list per channel.
    void curves(const char *key, QList<QList<QPoint>> &channels);

    static bool toNumber(const QJsonValue &value, double *out);
    static bool toInteger(const QJsonValue &value, int *out);

private:
    QJsonValue take(const char *key);
    void put(const char *key, const QJsonValue &value);

    QJsonObject &m_json;
    Mode m_mode;
    QSet<QString> m_known;
};
