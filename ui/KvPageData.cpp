/*
 * Writes and reads the pair text given to pages. build encodes the values alone, and value splits
 * the text before it decodes, so an encoded "&" or "=" cannot be taken for a separator.
 */
#include "ui/KvPageData.h"

#include <QByteArray>
#include <QTextCodec>
#include <QVector>

namespace {

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// As the pages' decodeURIComponent: every "%" must start a valid escape and
// the bytes must be UTF-8, otherwise the text is kept raw.
QString decodeValue(const QString &text)
{
    // Checked up front because fromPercentEncoding does not report malformed escapes. "100%" has
    // nothing after its "%" and is returned as it is.
    for (int i = text.indexOf(QLatin1Char('%')); i >= 0; i = text.indexOf(QLatin1Char('%'), i + 1)) {
        if (i + 2 >= text.size() || !isHex(text.at(i + 1)) || !isHex(text.at(i + 2)))
            return text;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    // The state reveals bad bytes and a sequence cut short: "%E4%BD" lacks its third byte, so the
    // raw text is returned.
    QTextCodec::ConverterState state;
    const QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars > 0 || state.remainingChars > 0 ? text : decoded;
}

} // namespace

QString KvPageData::encodeValue(const QString &value)
{
    QString encoded = value;
    // "%" must go first, or the "%" of a fresh "%26" would be encoded again. "a&b=50%" becomes
    // "a%26b%3D50%25".
    encoded.replace(QLatin1Char('%'), QLatin1String("%25"));
    encoded.replace(QLatin1Char('&'), QLatin1String("%26"));
    encoded.replace(QLatin1Char('='), QLatin1String("%3D"));
    return encoded;
}

QString KvPageData::build(const Pairs &pairs)
{
    QStringList parts;
    parts.reserve(pairs.size());
    // Keys are written unencoded and must not contain "&" or "=".
    for (const auto &pair : pairs)
        parts.append(pair.first + QLatin1Char('=') + encodeValue(pair.second));
    return parts.join(QLatin1Char('&'));
}

QString KvPageData::value(const QString &pageData, const QString &key)
{
    if (key.isEmpty())
        return QString();
    const QVector<QStringRef> parts = pageData.splitRef(QLatin1Char('&'));
    for (const QStringRef &part : parts) {
        // Only the first "=" separates; parts without one are skipped.
        const int at = part.indexOf(QLatin1Char('='));
        if (at >= 0 && part.left(at).compare(key, Qt::CaseInsensitive) == 0) {
            const QString raw = part.mid(at + 1).toString();
            // An empty value is present, not missing.
            return raw.isEmpty() ? QString(QLatin1String("")) : decodeValue(raw);
        }
    }
    return QString();
}
