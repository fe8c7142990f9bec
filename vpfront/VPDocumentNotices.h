#pragma once

// The notices the front end sends a document about its variables and lists.
// Each goes to the document; a listener (a log or a test) may watch them too,
// since the document answers nothing.

#include <QString>
#include <QVariantList>

#include <functional>

class IDocument;

namespace vpnotices {

// kind: "variableRemoved", "listRemoved", "variableChanged", "listChanged",
// "timerBlockAdded"; the
// arguments in the order the document receives them.
using Listener = std::function<void(const QString &kind, const QVariantList &arguments)>;
void setListener(const Listener &listener);

void variableRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid);
void listRemoved(IDocument *document, const QString &name, bool isPage, const QString &guid);
// A variable or list record changed from `from` to `to` (records as the panel writes them).
void recordChanged(IDocument *document, const QVariantMap &from, const QVariantMap &to, bool isVar,
                   bool isPage, const QString &guid);

// A timer block was edited into a program.
void timerBlockAdded(IDocument *document);

} // namespace vpnotices
