#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>

// The names the batch rename gives: base, connector and a running number,
// then the source's own suffix. Plain functions; any thread.
namespace BatchRename {

// The number of the image at `offset` (0 for the first) from the starting
// number text: its value plus the offset, padded with "0" to the text's
// length (a longer number is not cut). "0099", 2 gives "0101"; "" starts at 0.
QString numberText(const QString &serialNum, int offset);

// A starting number the page can send: digits only, at most six.
bool validSerial(const QString &serialNum);

// The first character of `text` that a file name cannot hold (blanks,
// \ / : * ? " < > | and control characters; for a connector also #), or a
// null character when there is none.
QChar refusedCharacter(const QString &text, bool connector);

// The base of an image's new name: "fileName", or with "idKeepOriName" the
// source's file name up to its last dot (the whole name without one).
QString baseName(const QVariantMap &command, const QString &source);

// "<folder>/<base><connector><number>.<suffix>", the suffix as the source has
// it after its last dot (none without one); backslashes become slashes.
QString targetPath(const QString &folder, const QString &base, const QString &connector, const QString &number,
                   const QString &source);

// The first free "<folder>/<name>(<n>).<suffix>" for n = 1, 2, ... (name up
// to the file name's first dot, suffix after its last), or `path` itself when
// it is free; `taken` answers whether a path is in use.
QString uniqueName(const QString &path, const std::function<bool(const QString &)> &taken);

// One planned copy: image `index` of the list to `target`; an empty target
// when the new name is the source's own (nothing to do).
struct Copy
{
    int index = 0;
    QString source;
    QString target;
};

// The copies of one command over `sources`, `folderOf` giving each source's
// output folder. No target is ever a listed source or the target of an
// earlier image of the run: such a target takes the next free name instead.
// `exists` answers whether a file is on the disk (targets that exist there
// but are no source are left for the overwrite question).
QVector<Copy> plan(const QVariantMap &command, const QStringList &sources,
                   const std::function<QString(const QString &)> &folderOf,
                   const std::function<bool(const QString &)> &exists);

// The planned targets that are files on the disk already (the overwrite
// question comes for them).
QStringList existingTargets(const QVariantMap &command, const QStringList &sources,
                            const std::function<QString(const QString &)> &folderOf);

// The refusal text of a command whose names the page should not have let
// through (a refused character, a starting number that is no number), or
// empty when its names are fine.
QString refusal(const QVariantMap &command);

} // namespace BatchRename
