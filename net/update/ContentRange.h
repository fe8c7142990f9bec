#pragma once

#include <QByteArray>
#include <QtGlobal>

// One "Content-Range" answer line of a ranged download ("bytes 1000-4999/5000",
// or "bytes 1000-4999/*" when the server does not know the size). Anything
// else — another unit, signs, blanks inside numbers, first past last, a total
// not past last, numbers beyond 18 digits — is not a range.
struct ContentRange
{
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1; // -1: not known

    qint64 length() const { return last - first + 1; }

    static bool read(const QByteArray &value, ContentRange *range);
};

// A "Content-Length" value: decimal digits only (at most 18); -1 for anything
// else, a sign or blanks inside included.
qint64 readContentLength(const QByteArray &value);
