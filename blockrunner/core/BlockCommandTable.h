#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

class CBlockrunner;

// The command interpreter's table: every command name the engine knows leads
// to its one handler, which carries the command out on the engine's owner
// object, its page or its document. A name not in the table is dropped.
class CBlockCommandTable
{
public:
    // Carries the command out on `engine`; false where the name has no handler.
    static bool run(CBlockrunner &engine, const QString &name, const QVariantMap &command);

private:
    using Handler = void (*)(CBlockrunner &engine, const QString &name, const QVariantMap &command);
    struct Entry
    {
        Handler handler = nullptr;
        // Acts on the engine's page object: a page engine, or one without an
        // object, drops the command.
        bool onObject = false;
    };
    using Table = QHash<QString, Entry>;

    static const Table &table();
    // Motion, looks and drag of the owner object; its clones and pen.
    static void addObjectCommands(Table &table);
    static void addCloneAndPenCommands(Table &table);
    // Questions and the chat dialog, which live on the page engine.
    static void addPopupCommands(Table &table);
    // Page and document: sound, video, variables, lists, timer, broadcasts,
    // page switching and stopping.
    static void addDataCommands(Table &table);
};
