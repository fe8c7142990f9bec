#pragma once

// The notices the front end sends a document about its variables and lists.
// The document keeps its running values by them and passes each on through
// its notifier's programScopeChanged signal.

#include <QString>
#include <QVariantList>


class IDocument;

namespace vpnotices {

void variableAdded(IDocument *document, const QString &name, int icon, const QString &defaultValue,
                   bool isPage, const QString &guid);
void listAdded(IDocument *document, const QString &name, const QString &colour, const QStringList &items,
               bool isPage, const QString &guid);
void variableRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid);
void listRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid);
// A variable or list record changed from `from` to `to` (records as the panel writes them).
void recordChanged(IDocument *document, const QVariantMap &from, const QVariantMap &to, bool isVar,
                   bool isPage, const QString &guid);

// A timer block was edited into a program.
void timerBlockAdded(IDocument *document);

} // namespace vpnotices
