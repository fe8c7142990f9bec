#pragma once

#include <QByteArray>
#include <QString>

// Names and writes the files that downloads and fetched results become. A
// name is built from digests and a checked suffix only, so an address can
// never steer a file out of its folder.
namespace resultfile {

// The suffix of the address's file name ("." and 1 to 8 letters or digits);
// otherwise one sniffed from the bytes (".png", ".jpg", ".gif", ".webp",
// ".bmp"), else none.
QString suffixFor(const QString &url, const QByteArray &bytes = QByteArray());
// The lower-case MD5 of the bytes and the suffix: the same content, the same name.
QString contentName(const QByteArray &bytes, const QString &url);
// The lower-case MD5 of the whole address and its checked suffix.
QString addressName(const QString &url);
// name when it is one plain path component, else its MD5.
QString safeComponent(const QString &name);

enum class Existing {
    Keep,   // a file already at the path has the same content: keep it, report its path
    NewName // keep it and write "name (1).ext" (the first free number) instead
};

// Writes bytes to path + ".tmp", then renames it to the path (never over an
// existing file). Answers the final path, or an empty text when the file
// could not be opened, written or renamed (nothing is left behind then).
QString write(const QString &path, const QByteArray &bytes, Existing existing);

} // namespace resultfile
