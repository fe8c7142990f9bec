/*
 * Reads the values of SVG style and presentation attributes from text: colours, paints, lengths,
 * number lists, transforms, references and declarations; transforms and declaration lists can also
 * be written back. Paints build on the colour and reference parsers, and numbers go through
 * svgnum. A style can be split into a full list or searched for one name without building a list;
 * both ways ignore the case of names and cut off "!important". Failure is reported by the return
 * value, so callers must check it before using an output.
 */
#include "SvgStyle.h"

#include "SvgNumbers.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QRegularExpression>
#include <QtCore/QtMath>

#include <algorithm>
#include <cctype>
#include <cstring>

#include <cmath>

namespace svgstyle {

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool parseHex(QStringView t, QColor &out)
{
    // The first character is taken to be the #, which parseColor has checked, and is not counted.
    const int n = t.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    int v[8];
    for (int i = 0; i < n; ++i) {
        v[i] = hexValue(t[i + 1]);
        if (v[i] < 0)
            return false;
    }
    // A single digit stands for itself doubled, which is a multiplication by 17: f gives 15 * 17 =
    // 255 and 8 gives 136, the same as 88. A fourth digit or pair is the alpha, and without it the
    // colour is opaque.
    if (n <= 4) {
        out = QColor(v[0] * 17, v[1] * 17, v[2] * 17, n == 4 ? v[3] * 17 : 255);
    } else {
        out = QColor(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5], n == 8 ? v[6] * 16 + v[7] : 255);
    }
    return true;
}

// A run of bytes of a value (a unit, a function name), compared without a copy.
struct Word
{
    // Holds no copy, so it is valid only as long as the bytes it points at.
    Word(const char *from, const char *to) : data(from), size(std::size_t(to - from)) {}
    // Sizes are compared first, so memcmp cannot read past the run, which has no closing zero.
    bool is(const char *word) const { return std::strlen(word) == size && std::memcmp(word, data, size) == 0; }
    bool isNoCase(const char *word) const
    {
        if (std::strlen(word) != size)
            return false;
        for (std::size_t i = 0; i < size; ++i) {
            // Only the data is lowered, so the word passed in must be lower case already.
            if (std::tolower(uchar(data[i])) != word[i])
                return false;
        }
        return true;
    }
    const char *data;
    std::size_t size;
};

bool parseFunctional(const QString &t, QColor &out)
{
    const int open = t.indexOf(QLatin1Char('('));
    if (open < 0 || !t.endsWith(QLatin1Char(')')))
        return false;
    const QString name = t.left(open).trimmed().toLower();
    if (name != QLatin1String("rgb") && name != QLatin1String("rgba"))
        return false;
    QString inner = t.mid(open + 1, t.size() - open - 2);
    // The slash before an alpha is read as one more separator, so "rgb(255 0 0 / 50%)" splits into
    // 255, 0, 0 and 50%.
    inner.replace(QLatin1Char('/'), QLatin1Char(','));
    const QStringList parts = inner.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return false;
    // Alpha starts at 1, which stands when just three parts are given.
    double c[4] = {0, 0, 0, 1};
    for (int i = 0; i < parts.size(); ++i) {
        QString p = parts[i];
        const bool percent = p.endsWith(QLatin1Char('%'));
        if (percent)
            p.chop(1);
        double v = 0;
        if (!svgnum::toNumber(p, v))
            return false;
        // Colour parts run from 0 to 255 and alpha from 0 to 1, so their percentages scale
        // differently: 20% red is 51, while 50% alpha is 0.5 and ends up as 128.
        if (i < 3)
            v = percent ? v * 2.55 : v;
        else
            v = percent ? v / 100 : v;
        c[i] = v;
    }
    // Values out of range are pulled to the nearest limit, not refused: 300 becomes 255 and -5
    // becomes 0.
    auto clamp255 = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    out = QColor(clamp255(c[0]), clamp255(c[1]), clamp255(c[2]), int(std::lround(std::clamp(c[3], 0.0, 1.0) * 255)));
    return true;
}

} // namespace

bool parseColor(QStringView text, QColor &out)
{
    // The form is chosen by what the text contains: a leading #, then a bracket, then names. A
    // text that picks one of the first two forms and fails there is not tried as a name.
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.startsWith(QLatin1Char('#')))
        return parseHex(t, out);
    if (t.contains(QLatin1Char('(')))
        return parseFunctional(t.toString(), out);
    if (t.compare(QStringView(u"transparent"), Qt::CaseInsensitive) == 0) {
        out = QColor(0, 0, 0, 0);
        return true;
    }
    // The SVG colour keywords are the ones QColor knows by name.
    for (const QChar c : t) {
        // A name with a digit, space or sign is turned down before QColor sees it.
        if (!c.isLetter())
            return false;
    }
    if (!QColor::isValidColor(t))
        return false;
    out = QColor(t.toString().toLower());
    return out.isValid();
}

Paint parsePaint(QStringView text)
{
    Paint p;
    const QStringView view = text.trimmed();
    // Empty text, and text that fits no form, returns the Paint as it was constructed.
    if (view.isEmpty())
        return p;
    // These two keywords are compared with case, unlike colour names.
    if (view == QLatin1String("none")) {
        p.kind = Paint::None;
    } else if (view == QLatin1String("currentColor")) {
        p.kind = Paint::Current;
    } else if (view.startsWith(QLatin1String("url("))) {
        const QString t = view.toString();
        // The first closing bracket ends the reference and whatever follows is the fallback:
        // "url(#a) red" gives the url "a" and the colour red.
        const int close = t.indexOf(QLatin1Char(')'));
        if (close < 0)
            return p;
        p.url = localReference(t.left(close + 1));
        // Set even if localReference found no local target and url is empty, so users of a Url
        // paint must allow for that.
        p.kind = Paint::Url;
        const QString rest = t.mid(close + 1).trimmed();
        if (!rest.isEmpty()) {
            // A fallback that cannot be read is dropped again below, while the reference itself
            // stays.
            p.hasFallback = true;
            if (rest == QLatin1String("none"))
                p.fallbackNone = true;
            else if (!parseColor(rest, p.color))
                p.hasFallback = false;
        }
    } else if (parseColor(view, p.color)) {
        p.kind = Paint::Color;
    }
    return p;
}

bool parseLength(QStringView text, double percentBase, double &out, double fontSize)
{
    const svgnum::Latin1 bytes(text);
    const char *pos = bytes.begin();
    const char *end = bytes.end();
    svgnum::skipSpace(pos, end);
    // Read into a local, so out keeps its old value on each failure below.
    double v = 0;
    if (!svgnum::readNumber(pos, end, v))
        return false;
    const char *unitStart = pos;
    while (pos < end && (std::isalpha(uchar(*pos)) || *pos == '%'))
        ++pos;
    const Word unit(unitStart, pos);
    // The space may be trailing or lead to another item, so the next character decides: "5px 7px"
    // gives 5, while "5px;" fails.
    svgnum::skipSpace(pos, end);
    // A list: only its first item counts.
    if (pos < end && *pos != ',' && !svgnum::isSpace(*pos) && *pos != '-' && *pos != '+' && !std::isdigit(uchar(*pos)) && *pos != '.')
        return false;
    // Factor from the unit to user units, with 96 to the inch: 72pt is 72 * 96 / 72 = 96. A
    // percentage is taken of percentBase, so 50% of 200 is 100, and 2em at a font size of 10 is
    // 20.
    double scale = 1;
    if (unit.size == 0 || unit.isNoCase("px"))
        scale = 1;
    else if (unit.isNoCase("pt"))
        scale = 96.0 / 72;
    else if (unit.isNoCase("pc"))
        scale = 16;
    else if (unit.isNoCase("mm"))
        scale = 96 / 25.4;
    else if (unit.isNoCase("cm"))
        scale = 96 / 2.54;
    else if (unit.isNoCase("in"))
        scale = 96;
    else if (unit.isNoCase("em"))
        scale = fontSize;
    else if (unit.isNoCase("ex"))
        scale = fontSize / 2;
    else if (unit.isNoCase("%"))
        scale = percentBase / 100;
    else
        return false;
    const double r = v * scale;
    // Tested after scaling, since a unit can push a number past the limit.
    if (!std::isfinite(r) || std::fabs(r) > svgnum::kMaxMagnitude)
        return false;
    out = r;
    return true;
}

bool parseNumberList(QStringView text, QVector<double> &out, int limit)
{
    // After a failure out holds the numbers read so far. Blank text gives an empty list and counts
    // as success.
    out.clear();
    const svgnum::Latin1 bytes(text);
    const char *pos = bytes.begin();
    const char *end = bytes.end();
    svgnum::skipSpace(pos, end);
    while (pos < end) {
        double v = 0;
        if (!svgnum::readNumber(pos, end, v))
            return false;
        // A list longer than limit fails as a whole and is not cut short; the test comes before
        // the append, so out never outgrows the limit.
        if (out.size() >= limit)
            return false;
        out.append(v);
        svgnum::skipCommaSpace(pos, end);
    }
    return true;
}

bool parseTransform(QStringView text, QTransform &out)
{
    // Identity is set at once and the product is built in result, so a failure at any item leaves
    // out as identity and not half applied.
    out = QTransform();
    const svgnum::Latin1 bytes(text);
    const char *pos = bytes.begin();
    const char *end = bytes.end();
    QTransform result;
    svgnum::skipCommaSpace(pos, end);
    while (pos < end) {
        const char *nameStart = pos;
        while (pos < end && std::isalpha(uchar(*pos)))
            ++pos;
        const Word name(nameStart, pos);
        svgnum::skipSpace(pos, end);
        if (pos >= end || *pos != '(')
            return false;
        ++pos;
        double a[6];
        int n = 0;
        svgnum::skipSpace(pos, end);
        while (pos < end && *pos != ')') {
            // The count is tested before the read, which keeps the seventh number from being
            // written past the array.
            if (n >= 6 || !svgnum::readAnyNumber(pos, end, a[n]))
                return false;
            ++n;
            svgnum::skipCommaSpace(pos, end);
        }
        // The text ended before the closing bracket.
        if (pos >= end)
            return false;
        ++pos;
        // Holds this one item, which is then joined in front of those read earlier: "translate(10)
        // scale(2)" takes x = 1 first to 2 and then to 12.
        QTransform t;
        if (name.is("matrix") && n == 6) {
            t = QTransform(a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (name.is("translate") && (n == 1 || n == 2)) {
            t.translate(a[0], n == 2 ? a[1] : 0);
        } else if (name.is("scale") && (n == 1 || n == 2)) {
            t.scale(a[0], n == 2 ? a[1] : a[0]);
        } else if (name.is("rotate") && (n == 1 || n == 3)) {
            // Turns about a given centre. Calls on a QTransform act on points in reverse order, so
            // a point is first shifted by the negative centre, then turned, then shifted back; the
            // centre itself stays in place.
            if (n == 3)
                t.translate(a[1], a[2]);
            t.rotate(a[0]);
            if (n == 3)
                t.translate(-a[1], -a[2]);
        } else if (name.is("skewX") && n == 1) {
            // Shear takes a slope, not an angle: at 45 degrees the slope is 1 and the point 0,10
            // moves to 10,10.
            t.shear(std::tan(qDegreesToRadians(a[0])), 0);
        } else if (name.is("skewY") && n == 1) {
            t.shear(0, std::tan(qDegreesToRadians(a[0])));
        } else {
            return false;
        }
        // SVG lists apply right to left: the rightmost acts first on points.
        result = t * result;
        svgnum::skipCommaSpace(pos, end);
    }
    // Each number may be fine and the product still overflow, so the finished matrix is checked as
    // well.
    const double m[6] = {result.m11(), result.m12(), result.m21(), result.m22(), result.dx(), result.dy()};
    for (double v : m) {
        if (!std::isfinite(v) || std::fabs(v) > 1e12)
            return false;
    }
    out = result;
    return true;
}

QString transformToString(const QTransform &t)
{
    // Identity becomes an empty string, which parseTransform reads back as identity.
    if (t.isIdentity())
        return QString();
    if (t.type() == QTransform::TxTranslate)
        return QStringLiteral("translate(") + svgnum::format(t.dx()) + QLatin1Char(',') + svgnum::format(t.dy())
               + QLatin1Char(')');
    // The six values stand in the order in which parseTransform passes them to QTransform, so the
    // text reads back as the same mapping.
    return QStringLiteral("matrix(") + svgnum::format(t.m11()) + QLatin1Char(',') + svgnum::format(t.m12())
           + QLatin1Char(',') + svgnum::format(t.m21()) + QLatin1Char(',') + svgnum::format(t.m22())
           + QLatin1Char(',') + svgnum::format(t.dx()) + QLatin1Char(',') + svgnum::format(t.dy())
           + QLatin1Char(')');
}

QVector<std::pair<QString, QString>> parseDeclarations(const QString &style)
{
    QVector<std::pair<QString, QString>> out;
    for (const QString &decl : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int colon = decl.indexOf(QLatin1Char(':'));
        // Skips pieces without a colon or with nothing before it. Only the first colon divides, so
        // later ones stay in the value: "a:b:c" gives a and "b:c".
        if (colon <= 0)
            continue;
        const QString name = decl.left(colon).trimmed().toLower();
        QString value = decl.mid(colon + 1).trimmed();
        // Everything from this mark on is cut off and the priority is not recorded.
        const int important = value.indexOf(QLatin1String("!important"), 0, Qt::CaseInsensitive);
        if (important >= 0)
            value = value.left(important).trimmed();
        // Repeated names are all kept in their order, and a value may be empty.
        if (!name.isEmpty())
            out.append({name, value});
    }
    return out;
}

namespace {

// A declaration's name as parseDeclarations lower-cases it, equal to name.
bool sameAsciiName(const QStringRef &key, const QString &name)
{
    if (key.size() != name.size())
        return false;
    const QChar *k = key.unicode();
    const QChar *n = name.unicode();
    for (int i = 0; i < key.size(); ++i) {
        ushort u = k[i].unicode();
        // Only the key is lowered, so name must be given in lower case.
        if (u >= 'A' && u <= 'Z')
            u += 'a' - 'A';
        if (u != n[i].unicode())
            return false;
    }
    return true;
}

bool sameName(const QStringRef &key, const QString &name)
{
    // Case mapping beyond ASCII may change a name's length or give ASCII letters.
    for (const QChar c : key) {
        // The Kelvin sign, for one, lower-cases to a plain k, which folding A to Z alone would
        // miss. Such keys take the slower way through a copy.
        if (c.unicode() >= 0x80)
            return key.toString().toLower() == name;
    }
    return sameAsciiName(key, name);
}

} // namespace

bool findDeclaration(const QString &style, const QString &name, QString &value)
{
    QStringRef ref;
    if (!findDeclarationRef(style, name, ref))
        return false;
    // Copies the match, so the result no longer depends on style, unlike the reference from
    // findDeclarationRef.
    value = ref.toString();
    return true;
}

bool isAscii(const QString &text)
{
    // A style that passes may be searched with asciiStyle set, which saves looking through each
    // key for other characters.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool findDeclarationRef(const QString &style, const QString &name, QStringRef &value, bool asciiStyle)
{
    // Follows the rules of parseDeclarations but only refers into style, so the result is valid
    // just as long as that string lives unchanged. Without a match, value is left alone.
    QStringRef last;
    bool found = false;
    for (int start = 0; start < style.size();) {
        int stop = style.indexOf(QLatin1Char(';'), start);
        // The last declaration needs no semicolon.
        if (stop < 0)
            stop = style.size();
        const QStringRef decl = style.midRef(start, stop - start);
        // Moved on before any test, so each continue below goes to the next declaration and the
        // loop cannot stall.
        start = stop + 1;
        const int colon = decl.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QStringRef key = decl.left(colon).trimmed();
        if (key.isEmpty() || !(asciiStyle ? sameAsciiName(key, name) : sameName(key, name)))
            continue;
        QStringRef v = decl.mid(colon + 1).trimmed();
        const int important = v.indexOf(QLatin1String("!important"), 0, Qt::CaseInsensitive);
        if (important >= 0)
            v = v.left(important).trimmed();
        // The scan goes on after a match, so the last one wins: "fill:red;fill:blue" gives blue.
        last = v;
        found = true;
    }
    if (found)
        value = last;
    return found;
}

QString declarationsToString(const QVector<std::pair<QString, QString>> &decls)
{
    QString out;
    for (const auto &d : decls) {
        // Semicolons go between declarations, with none at the end. Text that went through
        // parseDeclarations comes back tidied: "Fill: red;" becomes "fill:red".
        if (!out.isEmpty())
            out += QLatin1Char(';');
        out += d.first + QLatin1Char(':') + d.second;
    }
    return out;
}

QString localReference(const QString &text)
{
    // Takes "url(#a)", its quoted form and a bare "#a", and gives "a" for each. Anything else,
    // such as a reference to another document, gives an empty string.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("url("))) {
        if (!t.endsWith(QLatin1Char(')')))
            return QString();
        // Five characters go: the four of "url(" and the closing bracket.
        t = t.mid(4, t.size() - 5).trimmed();
        if (t.size() >= 2 && (t.startsWith(QLatin1Char('"')) || t.startsWith(QLatin1Char('\''))))
            t = t.mid(1, t.size() - 2);
    }
    // A lone # names nothing and is refused too.
    if (t.size() < 2 || !t.startsWith(QLatin1Char('#')))
        return QString();
    return t.mid(1);
}

bool isPresentationAttribute(const QString &name)
{
    // Built on the first call and shared by later ones. Names are matched in lower case, as
    // parseDeclarations delivers them.
    static const QSet<QString> names = {
        QStringLiteral("fill"), QStringLiteral("fill-opacity"), QStringLiteral("fill-rule"),
        QStringLiteral("stroke"), QStringLiteral("stroke-opacity"), QStringLiteral("stroke-width"),
        QStringLiteral("stroke-linecap"), QStringLiteral("stroke-linejoin"), QStringLiteral("stroke-miterlimit"),
        QStringLiteral("stroke-dasharray"), QStringLiteral("stroke-dashoffset"), QStringLiteral("opacity"),
        QStringLiteral("display"), QStringLiteral("visibility"), QStringLiteral("font-family"),
        QStringLiteral("font-size"), QStringLiteral("font-weight"), QStringLiteral("font-style"),
        QStringLiteral("text-anchor"), QStringLiteral("stop-color"), QStringLiteral("stop-opacity"),
        QStringLiteral("clip-path"), QStringLiteral("clip-rule"), QStringLiteral("color"), QStringLiteral("font")};
    return names.contains(name);
}

bool isInherited(const QString &name)
{
    // Lists the exceptions, so a name unknown here counts as inherited; the answer means something
    // just for names that isPresentationAttribute accepts.
    return name != QLatin1String("opacity") && name != QLatin1String("display")
           && name != QLatin1String("stop-color") && name != QLatin1String("stop-opacity")
           && name != QLatin1String("clip-path");
}

} // namespace svgstyle
