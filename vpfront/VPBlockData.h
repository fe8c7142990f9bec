#pragma once

// How the panel's block reports are merged into a program text. Each step is a
// plain function over texts; the controller finds the owner and stores.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class CKVRootObject;

namespace vpblocks {

// Appends the modified records, then keeps the last record of each id and
// drops the deleted ones. Answers "" when nothing changed; the ids of deleted
// custom-block definitions go to `deletedDefinitions`.
QString mergeBlockRecords(const QString &oldText, const QVariantList &modify,
                          const QStringList &deleted, CKVRootObject *object,
                          QStringList *deletedDefinitions);

// Removes the calls and argument reporters of deleted definitions, relinks the
// blocks around each call and empties every reference to a removed block.
// True when the text changed.
bool syncProcedureCalls(QString &text, const QStringList &deletedDefinitions);

// Sets "x" and "y" of the blocks named by {"blockGUID", "x", "y"} records.
QString applyBlockCoordinates(const QString &text, const QVariantList &coords);

// Copies "x", "y", "w" and "h" of the given records into the program's blocks;
// the blocks come out in id order. "" for a text without blocks.
QString mergeBlockGeometry(const QString &text, const QVariantList &modify);

// The program's blocks by id; a later record with the same id wins.
QMap<QString, QVariantMap> blockIndex(const QString &text);

// True when one of the records is a timer block.
bool hasTimerBlock(const QVariantList &modify);

} // namespace vpblocks
