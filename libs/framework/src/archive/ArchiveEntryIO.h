#pragma once

#include "ArchiveError.h"

#include <QByteArray>
#include <QString>

class QuaZip;

// Bounded reads of single entries (from an open zip or an unpacked folder) and
// raw copies of entries between zips. Each call uses only the handles it is given.
class CArchiveEntryIO
{
public:
    // Reads the entry `name` into memory. A missing entry answers None with
    // `*found` false; one that holds more than `limit` bytes answers
    // EntryTooLarge without reading past the limit; a CRC mismatch NotZip.
    static ArchiveError readEntry(QuaZip &zip, const QString &name, qint64 limit, QByteArray &out, bool *found,
                                  const QString &source);
    // The same for a file of an unpacked folder.
    static ArchiveError readFile(const QString &path, qint64 limit, QByteArray &out, bool *found);
    // Copies the entry `name` of `from` into `to` as its compressed bytes, with
    // its method, CRC, sizes, time and attributes.
    static bool copyRaw(QuaZip &from, const QString &name, QuaZip &to);
};
