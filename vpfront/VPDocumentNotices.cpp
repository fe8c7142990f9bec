/*
 * Passes changes of variables, lists and timer blocks on to the document's own notice calls, in
 * the same thread of control and without keeping state. A null document makes each of these calls
 * do nothing, so callers need not test for one.
 */
#include "vpfront/VPDocumentNotices.h"

#include <framework/IDocument.h>

#include <QVariantMap>

namespace vpnotices {

namespace {

// A value that cannot be read as a list gives an empty one.
QStringList items(const QVariant &value)
{
    QStringList list;
    for (const QVariant &item : value.toList())
        list << item.toString();
    return list;
}

} // namespace

// The document's call takes one more text than this function does; it is passed as an empty
// string.
void variableAdded(IDocument *document, const QString &name, int icon, const QString &defaultValue,
                   bool isPage, const QString &guid)
{
    if (document)
        document->variableAdded(name, icon, defaultValue, QString(), isPage, guid);
}

void listAdded(IDocument *document, const QString &name, const QString &colour, const QStringList &itemTexts,
               bool isPage, const QString &guid)
{
    if (document)
        document->listAdded(name, colour, itemTexts, isPage, guid);
}

void variableRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid)
{
    if (!document)
        return;
    document->variableRemoved(name, isPage, guid);
}

void listRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid)
{
    if (!document)
        return;
    document->listRemoved(name, isPage, guid);
}

// `from` supplies only the old name; the new name and the other values come from `to`. A rename
// and a change of value therefore travel in one notice.
void recordChanged(IDocument *document, const QVariantMap &from, const QVariantMap &to, bool isVar,
                   bool isPage, const QString &guid)
{
    if (!document)
        return;
    const QString oldName = from.value(QStringLiteral("name")).toString();
    const QString newName = to.value(QStringLiteral("name")).toString();
    // The same key holds plain text for a variable and a list of items for a list, so the list
    // branch reads it again through items().
    const QString def = isVar ? to.value(QStringLiteral("defaultvalue")).toString() : QString();
    if (isVar) {
        const int icon = to.value(QStringLiteral("icon")).toInt();
        document->variableChanged(oldName, newName, icon, def, QString(), isPage, guid);
    } else {
        const QString colour = to.value(QStringLiteral("bgcolor")).toString();
        const QStringList list = items(to.value(QStringLiteral("defaultvalue")));
        document->listChanged(oldName, newName, colour, list, isPage, guid);
    }
}

void timerBlockAdded(IDocument *document)
{
    if (!document)
        return;
    document->timerBlockAdded();
}

} // namespace vpnotices
