/*
 * Strict parsers for the two header values that tell a download which bytes it gets, both reading
 * digits through one helper.
 */
#include "net/update/ContentRange.h"

namespace {

bool readNumber(const QByteArray &text, qint64 *number)
{
    // Eighteen digits reach at most 999999999999999999, which fits a qint64, so the loop needs no
    // overflow check.
    if (text.isEmpty() || text.size() > 18)
        return false;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    *number = value;
    return true;
}

} // namespace

bool ContentRange::read(const QByteArray &value, ContentRange *range)
{
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return false;
    const QByteArray spec = text.mid(6);
    const int dash = spec.indexOf('-');
    const int slash = spec.indexOf('/');
    // In "1000-4999/5000" dash is 4 and slash is 9, so last is the 4 characters from 5.
    if (dash <= 0 || slash <= dash + 1)
        return false;
    ContentRange r;
    if (!readNumber(spec.left(dash), &r.first) || !readNumber(spec.mid(dash + 1, slash - dash - 1), &r.last))
        return false;
    const QByteArray total = spec.mid(slash + 1);
    // A "*" leaves total at -1, which skips its check against last.
    if (total != "*" && !readNumber(total, &r.total))
        return false;
    if (r.last < r.first || (r.total >= 0 && r.total <= r.last))
        return false;
    *range = r;
    return true;
}

qint64 readContentLength(const QByteArray &value)
{
    qint64 length = -1;
    return readNumber(value.trimmed(), &length) ? length : -1;
}
