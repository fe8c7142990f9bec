#pragma once

// Reading of attribute values shared by nodes, renderer and writer: colours,
// lengths, transforms, style declarations, references.

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtGui/QTransform>

#include <utility>

namespace svgstyle {

enum class Axis { X, Y, Other };

// A colour value. "none" gives kind None; "currentColor" kind Current; url(#id)
// (with an optional fallback) kind Url.
struct Paint
{
    enum Kind { Invalid, None, Color, Current, Url } kind = Invalid;
    QColor color;
    QString url;
    bool fallbackNone = false;
    bool hasFallback = false;
};

bool parseColor(QStringView text, QColor &out);
Paint parsePaint(QStringView text);

// Length with unit in px; percentages against percentBase (already chosen per axis).
bool parseLength(QStringView text, double percentBase, double &out, double fontSize = 16);
// All numbers of a list (commas or spaces); false when any item is not a number.
bool parseNumberList(QStringView text, QVector<double> &out, int limit = 1 << 22);

// transform="…" in SVG notation; false (identity) on a syntax error or non-finite value.
bool parseTransform(QStringView text, QTransform &out);
QString transformToString(const QTransform &t);

// "a:b; c:d" → pairs, names trimmed and lower-cased, !important dropped.
QVector<std::pair<QString, QString>> parseDeclarations(const QString &style);
// The value of the last declaration of name (lower case) in a style text, as
// parseDeclarations would give it, without splitting the whole text.
bool findDeclaration(const QString &style, const QString &name, QString &value);
// As findDeclaration, the value as a part of style (no copy). asciiStyle: the
// caller knows style holds ASCII only (isAscii), which makes the search quicker.
bool findDeclarationRef(const QString &style, const QString &name, QStringRef &value, bool asciiStyle = false);
bool isAscii(const QString &text);
QString declarationsToString(const QVector<std::pair<QString, QString>> &decls);

// "#id" or "url(#id)" → "id"; anything else (files, http, data) → "".
QString localReference(const QString &text);

bool isPresentationAttribute(const QString &name);
bool isInherited(const QString &name);

} // namespace svgstyle
