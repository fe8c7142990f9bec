#pragma once

// The blocks of one program after a variable or list was deleted or renamed.
// Both walk the parsed records: ids are matched as whole values of the link
// fields, never as text, so an id that also occurs in a key or a literal stays.

#include <QSet>
#include <QString>

class QJsonValue;

namespace vpscope {

// The opcodes of the blocks that name a variable (isVar) or a list.
bool isScopeOpcode(const QString &opcode, bool isVar);

// A deletion: the variable's or list's own reporters go; with `isLast` every
// block of the kind goes and its stack closes over the gap, else the other
// blocks keep their place with an empty choice. false (and `result`
// untouched) when nothing changed.
bool removeVariableFromBlocks(const QString &name, const QString &programText, QString &result,
                              bool isLast, bool isVar);

// A new name: every block of the kind that named `oldName` names `newName`.
bool renameVariableInBlocks(const QString &oldName, const QString &newName, const QString &programText,
                            QString &result, bool isVar);

// Empties every link field ("extern", "blockid", "next", "parent") of `value` that names one of `ids`.
QJsonValue clearLinks(const QJsonValue &value, const QSet<QString> &ids);

} // namespace vpscope
