#pragma once

#include "batch/ActionRecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QVariantList>

// The action file (".as"): one JSON object holding the tree list's rows as
// shown ("model_data") and the record tree ("group_array") side by side.
namespace ActionFile {

// Larger files are refused unread.
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;
// More rows, or more groups, actions and steps together, refuse the file.
constexpr int kMaxEntries = 50000;

// The file's bytes, indented, keys in ascending order.
QByteArray write(const QVariantList &rows, const QVector<CActionGroup> &groups);

// The rows and records of a file, or false with both left as they were:
// bytes that are no JSON object, a file without rows or without groups, one
// beyond the limits, ids that are not positive or not unique, a row level
// outside 0..2, or a row that names no record of its own level.
bool read(const QByteArray &bytes, QVariantList *rows, QVector<CActionGroup> *groups);

// The typed value of a parameter or command entry: "value_type" (the
// variant's type number) and, for bool, int, double and text,
// "value_value".
void valueToJson(QJsonObject &object, const QVariant &value);
// Bool, int, double or text by "value_type"; any other type an empty value.
QVariant jsonToValue(const QJsonObject &object);

} // namespace ActionFile
