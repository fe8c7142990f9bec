/*
 * Turns the text address of an effect thumbnail into a request: a property id, a picture size and
 * the bytes of an effect command. AddressValues first splits the query part into named values; the
 * effect name then selects a code, and the code decides which values are appended to the command.
 * The order and width of the appended values form the command's layout, so they must match what
 * its reader expects. Absent values read as zero, false or empty text, so a command keeps its
 * layout even when the address is incomplete.
 */
#include "imaging/effects/EffectThumbnail.h"

#include "imaging/effects/ImageEffectCommand.h"

#include <QColor>
#include <QtGlobal>

#include <cmath>
#include <QHash>
#include <QStringList>
#include <QUrl>

namespace {

constexpr int kEffectProperty = 202;

// Holds the query values by key. For "effect?effectid=x&param=5" it stores "x" and "5"; an id
// without a question mark leaves it empty.
class AddressValues
{
public:
    explicit AddressValues(const QString &id)
    {
        const int query = id.indexOf(QLatin1Char('?'));
        if (query < 0)
            return;
        // The split comes before decoding, so an encoded "&" inside a value does not end the pair.
        const QStringList pairs = id.mid(query + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString &pair : pairs) {
            const int eq = pair.indexOf(QLatin1Char('='));
            // QML writes characters such as "#" percent-encoded.
            if (eq > 0)
                m_values.insert(pair.left(eq), QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8()));
        }
    }

    QString text(const char *key) const { return m_values.value(QLatin1String(key)); }
    bool has(const char *key) const { return m_values.contains(QLatin1String(key)); }
    qint32 int32(const char *key) const { return qint32(number(key)); }
    qint64 int64(const char *key) const { return qint64(number(key)); }
    double real(const char *key) const
    {
        bool ok = false;
        const double value = text(key).trimmed().toDouble(&ok);
        return ok && std::isfinite(value) ? value : 0.0;
    }
    bool flag(const char *key) const
    {
        // A missing or empty value is false, and so are "0" and "false" in any letter case; all
        // other text is true, even "no" or "0.0".
        const QString value = text(key).trimmed();
        return !value.isEmpty() && value != QLatin1String("0") && value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    }
    QColor colour(const char *key) const { return QColor(text(key).trimmed()); }

private:
    // Text that is no number reads as 0; a decimal fraction is cut to its
    // whole part, and values beyond the field's range are clamped.
    double number(const char *key) const
    {
        bool ok = false;
        const QString value = text(key).trimmed();
        // Whole numbers are tried first; text such as "1e3" or "7.9" fails here and goes through
        // the double branch, giving 1000 and, after the caller's cast, 7.
        const qlonglong whole = value.toLongLong(&ok);
        if (ok)
            return double(whole);
        const double real = value.toDouble(&ok);
        if (!ok || !std::isfinite(real))
            return 0.0;
        return qBound(-2147483648.0, real, 2147483647.0);
    }

    QHash<QString, QString> m_values;
};

// Appends the five leading values shared by codes 27 to 31; it must run before the effect's own
// parameters.
void writePreviewArea(ImageEffectCommand &command, const AddressValues &values)
{
    command.addBool(values.flag("thumbnail"))
        .addDouble(values.real("startx"))
        .addDouble(values.real("starty"))
        .addInt32(values.int32("prvwidth"))
        .addInt32(values.int32("prvheight"));
}

} // namespace

EffectThumbnailRequest effectThumbnailRequest(const QString &address, bool colourEffects, const QSizeF &pageSize)
{
    EffectThumbnailRequest request;
    QString id = address;
    id.replace(QLatin1String("%22"), QLatin1String("\""));
    // Other addresses and unknown effect names return before valid is set to true.
    if (!id.startsWith(QLatin1String("effect")))
        return request;
    const AddressValues values(id);
    const int code = ImageEffectCommand::codeOfName(values.text("effectid"));
    if (code < 0)
        return request;

    request.valid = true;
    request.propertyId = kEffectProperty;
    request.size = QSize(200, 200);
    // The request stays valid at 200 by 200, but carries property 0 and no command bytes.
    if ((code == 3 || code == 26) && !colourEffects) {
        // Colour effects are off: the picture as it is.
        request.propertyId = 0;
        return request;
    }

    ImageEffectCommand command = ImageEffectCommand::shortForm(code);
    switch (code) {
    case 0: case 9: case 10: case 11: case 12: case 21: case 22: case 23: case 24: case 100:
        command.addInt32(values.int32("param"));
        break;
    case 1:
        command.addDouble(values.real("redin")).addDouble(values.real("greenin")).addDouble(values.real("bluein"));
        // The one case sized by the page; fractions are cut, so 595.3 by 841.9 gives 595 by 841.
        request.size = QSize(int(pageSize.width()), int(pageSize.height()));
        break;
    case 2:
        command.addInt32(values.int32("redoffset")).addInt32(values.int32("greenoffset")).addInt32(values.int32("blueoffset"));
        break;
    case 3:
        command.addColour64(values.colour("color")).addInt32(values.int32("depth")).addInt32(values.int32("shape"));
        break;
    case 13:
        // The first three values are 64 bits wide and the mode 32; changing a width would shift
        // whatever follows it.
        command.addInt64(values.int64("wavelen"))
            .addInt64(values.int64("wavefreq"))
            .addInt64(values.int64("wavepeak"))
            .addInt32(values.int32("mode"));
        break;
    case 14:
        command.addDouble(values.real("angle"));
        break;
    case 15:
        command.addDouble(values.real("angle")).addInt64(values.int64("thick")).addBool(values.flag("hori"));
        break;
    case 16: case 17: case 102:
        command.addInt32(values.int32("xOffset")).addInt32(values.int32("yOffset"));
        break;
    case 20:
        command.addString(values.text("filterType"));
        break;
    case 25:
        // The filter list passes the solarize value as "param".
        command.addInt32(values.has("factor") ? values.int32("factor") : values.int32("param"));
        break;
    case 26:
        command.addColour64(values.colour("color")).addInt32(values.int32("mode")).addInt32(values.int32("rate"));
        break;
    case 27: case 31:
        writePreviewArea(command, values);
        command.addInt32(values.int32("radius"));
        break;
    case 28:
        writePreviewArea(command, values);
        command.addInt32(values.int32("radius")).addDouble(values.real("amount")).addInt32(values.int32("threshold"));
        break;
    case 29:
        writePreviewArea(command, values);
        command.addDouble(values.real("radius"));
        break;
    case 30:
        writePreviewArea(command, values);
        command.addInt32(values.int32("percent"));
        break;
    case 32:
        // Takes nothing from the address: five equal rows of five doubles, 25 values in all.
        for (int row = 0; row < 5; ++row)
            command.addDouble(0.2).addDouble(1.0).addDouble(0.8).addDouble(0.0).addDouble(1.0);
        break;
    case 34:
        command.addInt32(values.int32("threshold"))
            .addRgba32(values.colour("outputcolor0").rgba())
            .addRgba32(values.colour("outputcolor1").rgba());
        break;
    case 101:
        command.addInt32(values.int32("windpower")).addInt32(values.int32("direction"));
        break;
    case 103:
        // Fixed parameters again: one integer, then eight doubles.
        command.addInt32(0);
        for (double value : {25.0, 0.5, 0.5, 0.75, 0.25, 0.5, 0.0, 0.0})
            command.addDouble(value);
        break;
    case 107:
        command.addString(values.text("cmdline"));
        break;
    default:
        // Codes without parameters of their own ("original" among them).
        request.size = QSize(100, 100);
        break;
    }
    // Code 33 has no case of its own, so the default branch has just set 100 by 100; this restores
    // the larger size.
    if (code == 33)
        request.size = QSize(200, 200);
    // Taken last, once the parameters have been appended.
    request.bytes = command.bytes();
    return request;
}
