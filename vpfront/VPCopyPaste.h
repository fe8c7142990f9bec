#pragma once

// Copies of blocks: the tree under a block with fresh ids, the clipboard's
// blocks renamed for a paste, and a program adapted to the owner it lands on.
// Ids are renamed by walking the records' link fields, never by text search.

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vpcopy {

// The MIME type of blocks on the clipboard.
QString mimeType();

// A fresh block id: a version-4 UUID, lower case, without braces.
QString freshId();
// Whether `text` has the form of the ids the front end writes.
bool isGuid(const QString &text);

// Copies `block` (changed in place: its links name the copies) and everything
// that hangs from it into `out`: below, first mouth, second mouth, reporters.
void copyBlockTree(const QVariantMap &all, QVariantMap &block, QVariantList &out);

// The blocks of clipboard text, renamed for a paste into the owner `ownerId`
// and shifted beside the copied ones. Empty when the text does not parse, has
// no "block_data", or holds an id or role id that is not in GUID form.
// After the rename every "next", "parent" and "extern" names a pasted block or
// is empty.
QVariantList pasteRecords(const QByteArray &clipboard, const QString &ownerId);

// Gives every block of `records` (and every link to it) another fresh id.
QVariantList renameAll(const QVariantList &records);

struct OwnerFacts
{
    QString documentProgram;
    QString ownerId;  // the object's GUID, or the page's
    int pageIndex = 0;
    bool ownerIsObject = true;
};

// Marks the blocks the owner cannot use "unavailable" and moves the blocks'
// role id to the owner. "" stays "".
QString adaptProgramToOwner(const QString &programJson, const OwnerFacts &owner);

// Replaces every string value (not key) of `value` that equals `from` by `to`.
QJsonValue replaceValue(const QJsonValue &value, const QString &from, const QString &to);

} // namespace vpcopy
