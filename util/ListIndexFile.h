#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The files in which the folder scanners keep what they learned of a folder:
// the index ("<key>.list", written by saveCompressedJsonFile: a 4-byte
// big-endian length, then the indented JSON as a zlib stream) and the picture
// scanner's crash-guard list ("<key>.black", plain JSON). Readers take any
// bytes: whatever is not such a file reads as empty.
namespace ListIndexFile {

// Version the crash-guard file is written with; files of 240305 and before are ignored.
constexpr int kBlackListVersion = 240306;
// Index contents larger than this are refused (a few thousand thumbnails are far less).
constexpr qint64 kMaxContentBytes = 256 * 1024 * 1024;

// The key of a folder path: the MD5 of its UTF-8 bytes, 32 lower-case hex digits.
QString folderKey(const QString &folder);

// The content of saveCompressedJsonFile bytes; empty when they are truncated,
// not zlib, longer than kMaxContentBytes or not the length they announce.
QByteArray uncompress(const QByteArray &bytes);
// The "list" array of index bytes or of an index file; empty when there is none.
QJsonArray listOf(const QByteArray &bytes);
QJsonArray readList(const QString &path);

// The crash-guard list of its bytes or file: the strings under "list" of a JSON
// object whose "format_ver" is above 240305; else empty.
QStringList blackListOf(const QByteArray &bytes);
QStringList loadBlackList(const QString &path);
// Writes {"format_ver": 240306, "list": paths}, replacing the file; an empty
// list deletes the file. Failures are silent.
void saveBlackList(const QString &path, const QStringList &paths);

} // namespace ListIndexFile
