/*
 * Turns the JSON list of a custom block's labels and arguments into items, and derives from these
 * the Scratch texts and the Python names. readItems() comes first and the other functions work on
 * its result. They keep no state between calls, so equal items give equal names in a definition
 * and in its calls.
 */
#include "blockrunner/blocks/procedures/ProcedureSupport.h"

#include <QJsonDocument>
#include <QSet>

QVector<ProcedureSupport::Item> ProcedureSupport::readItems(const QJsonArray &arguments)
{
    QVector<Item> items;
    for (const QJsonValue &element : arguments) {
        const QJsonObject object = element.toObject();
        Item item;
        const QString type = object.value(QLatin1String("type")).toString();
        item.label = type == QLatin1String("label");
        item.boolean = type == QLatin1String("bool");
        item.name = object.value(QLatin1String("name")).toString();
        item.argumentId = object.value(QLatin1String("argumentid")).toString();
        item.defaultValue = object.value(QLatin1String("default")).toString();
        // Dropping the slot here keeps it out of the proccode, the argument lists and the
        // parameter names alike, so their entries still match.
        if (!item.label && item.argumentId.isEmpty())
            continue; // a slot no call can fill
        items.append(item);
    }
    return items;
}

// The label "jump", a text argument and the label "times" give "jump %s times".
QString ProcedureSupport::proccode(const QVector<Item> &items)
{
    QStringList parts;
    for (const Item &item : items) {
        if (item.label)
            parts.append(item.name);
        else
            parts.append(item.boolean ? QStringLiteral("%b") : QStringLiteral("%s"));
    }
    return parts.join(QLatin1Char(' '));
}

// The member pointer picks which text to list, so ids, names and defaults come out in the same
// order, one entry per argument.
QString ProcedureSupport::argumentList(const QVector<Item> &items, QString Item::*member)
{
    QJsonArray list;
    for (const Item &item : items) {
        if (!item.label)
            list.append(item.*member);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString ProcedureSupport::pythonName(const QString &text)
{
    static const QSet<QString> keywords{
        "False", "None", "True", "and", "as", "assert", "async", "await", "break", "class",
        "continue", "def", "del", "elif", "else", "except", "finally", "for", "from", "global",
        "if", "import", "in", "is", "lambda", "nonlocal", "not", "or", "pass", "raise",
        "return", "try", "while", "with", "yield"};
    QString name;
    // "2 steps!" first becomes "2_steps_", and its leading digit then makes it "_2_steps_".
    for (const QChar c : text.trimmed()) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || u == '_';
        name += plain ? c : QLatin1Char('_');
    }
    if (name.isEmpty() || name.at(0).isDigit() || keywords.contains(name))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString ProcedureSupport::functionName(const QVector<Item> &items)
{
    QStringList labels;
    for (const Item &item : items) {
        // Blank labels are left out so that they add no extra "_". With no label text at all,
        // pythonName() turns the empty text into "_".
        if (item.label && !item.name.trimmed().isEmpty())
            labels.append(item.name.trimmed());
    }
    return pythonName(labels.join(QLatin1Char('_')));
}

QStringList ProcedureSupport::parameterNames(const QVector<Item> &items)
{
    QStringList names;
    for (const Item &item : items) {
        if (item.label)
            continue;
        const QString base = pythonName(item.name);
        QString name = base;
        // Arguments "a b", "a_b" and "a b" become "a_b", "a_b_2" and "a_b_3". Each candidate is
        // tested against all names given so far, not just against the base.
        for (int n = 2; names.contains(name); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        names.append(name);
    }
    return names;
}
