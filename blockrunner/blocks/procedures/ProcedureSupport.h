#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The items of a custom block as its definition and its calls list them: label
// texts and argument slots, in the order the block shows them.
namespace ProcedureSupport {

struct Item
{
    bool label = true;
    bool boolean = false; // an argument of type "bool"
    QString name;         // the label's text, or the argument's name
    QString argumentId;
    QString defaultValue;
};

QVector<Item> readItems(const QJsonArray &arguments);

// The block's text as Scratch keys it: labels as they are, "%s" for a text or
// number argument and "%b" for a boolean one, separated by spaces.
QString proccode(const QVector<Item> &items);
// The Scratch mutation's lists of the arguments' ids, names and defaults, as
// JSON array texts.
QString argumentList(const QVector<Item> &items, QString Item::*member);

// A Python identifier for the text: characters other than ASCII letters,
// digits and "_" become "_", a leading digit or a keyword gains a "_".
QString pythonName(const QString &text);
// The custom block's function name: its label texts, joined by "_".
QString functionName(const QVector<Item> &items);
// The function's parameter names, one per argument, made distinct.
QStringList parameterNames(const QVector<Item> &items);

} // namespace ProcedureSupport
