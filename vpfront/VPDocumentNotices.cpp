#include "vpfront/VPDocumentNotices.h"

#include <framework/IDocument.h>

#include <QVariantMap>

namespace vpnotices {

namespace {

Listener &listener()
{
    static Listener current;
    return current;
}

void tell(const QString &kind, const QVariantList &arguments)
{
    if (listener())
        listener()(kind, arguments);
}

QStringList items(const QVariant &value)
{
    QStringList list;
    for (const QVariant &item : value.toList())
        list << item.toString();
    return list;
}

} // namespace

void setListener(const Listener &l)
{
    listener() = l;
}

void variableRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid)
{
    if (!document)
        return;
    document->variableRemoved(name, isPage, guid);
    tell(QStringLiteral("variableRemoved"), {name, isPage, guid});
}

void listRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid)
{
    if (!document)
        return;
    document->listRemoved(name, isPage, guid);
    tell(QStringLiteral("listRemoved"), {name, isPage, guid});
}

void recordChanged(IDocument *document, const QVariantMap &from, const QVariantMap &to, bool isVar,
                   bool isPage, const QString &guid)
{
    if (!document)
        return;
    const QString oldName = from.value(QStringLiteral("name")).toString();
    const QString newName = to.value(QStringLiteral("name")).toString();
    const QString def = isVar ? to.value(QStringLiteral("defaultvalue")).toString() : QString();
    if (isVar) {
        const int icon = to.value(QStringLiteral("icon")).toInt();
        document->variableChanged(oldName, newName, icon, def, def, isPage, guid);
        tell(QStringLiteral("variableChanged"), {oldName, newName, icon, def, def, isPage, guid});
    } else {
        const QString colour = to.value(QStringLiteral("bgcolor")).toString();
        const QStringList list = items(to.value(QStringLiteral("defaultvalue")));
        document->listChanged(oldName, newName, colour, list, isPage, guid);
        tell(QStringLiteral("listChanged"), {oldName, newName, colour, list, isPage, guid});
    }
}

void timerBlockAdded(IDocument *document)
{
    if (!document)
        return;
    document->timerBlockAdded();
    tell(QStringLiteral("timerBlockAdded"), {});
}

} // namespace vpnotices
