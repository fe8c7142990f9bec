#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

class CBlockrunner;
class CKVRootObject;

// The command interpreter's table: every command name the engine knows leads
// to its one handler, which carries the command out on the engine's owner
// object, its page or its document. A name not in the table is dropped.
class CBlockCommandTable
{
public:
    // Carries the command out on `engine`; false where the name has no handler.
    static bool run(CBlockrunner &engine, const QString &name, const QVariantMap &command);

    // The commands that move and turn the owner object, with their numbers as
    // they are (what "motion_movesteps", "motion_goto" and
    // "motion_pointtowards" carry out): no map is built for them when nothing
    // but the engine watches its commands. A page engine, or one without an
    // object, ignores them.
    static void moveSteps(CBlockrunner &engine, double steps);
    static void goTo(CBlockrunner &engine, double x, double y);
    static void pointTowards(CBlockrunner &engine, double direction);
    // The clone commands, likewise without a map: a clone of the object of
    // GUID `target` ("_myself_": of the owner), as "control_create_clone_of"
    // makes it, and the owner's end as a clone, as "control_delete_this_clone".
    static void createClone(CBlockrunner &engine, const QString &target);
    static void deleteThisClone(CBlockrunner &engine);
    // The bounds of the owner's shape in the scene where its pending move
    // puts it (the edge tests' box), without settling a move that only
    // carries it along.
    static QRectF movedShapeBounds(CBlockrunner &engine);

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
    // The clone commands' steps once the engine's checks are passed.
    static void cloneOf(CBlockrunner &e, const QString &target);
    static void endClone(CBlockrunner &e);
    // Questions and the chat dialog, which live on the page engine.
    static void addPopupCommands(Table &table);
    // Page and document: sound, video, variables, lists, timer, broadcasts,
    // page switching and stopping.
    static void addDataCommands(Table &table);

    // Steps the handlers share: the owner's centre in the scene, its mirror
    // turn, what follows a move (the pen's trail, the bubble) or a resize.
    static QPointF sceneCentre(const CBlockrunner &e);
    static void mirrorTurn(CBlockrunner &e);
    // The owner's centre in the scene and its drawn rotation, taking the move
    // still pending into account.
    static QPointF movedCentre(const CBlockrunner &e);
    static double movedRotation(const CBlockrunner &e);
    // Whether the owner's moves may wait for the end of the tick: only within
    // a tick, and not for the animated background nor for kinds whose centre
    // is not their rectangle's.
    static bool movesWait(const CBlockrunner &e);
    static void afterMove(CBlockrunner &e);
    static void afterResize(CBlockrunner &e);
    static void resizeTo(CBlockrunner &e, const QString &name, const QVariantMap &command);
    static QPointF calculatePosAfterResize(CBlockrunner &e, QSizeF &size);
    // The owner's siblings back to front, and its move among them.
    static QList<CKVRootObject *> getBrotherObjects(CBlockrunner &e);
    static void moveLayers(CBlockrunner &e, bool forward, int steps);
    // An object's setting, written as its settings text.
    static void setValue(CKVRootObject *object, QString id, QString value);
    static void setBoolValue(CKVRootObject *object, QString id, bool value);
    static void setIntValue(CKVRootObject *object, QString id, int value);
    // "stop": "all", "this" script (the one of `hat`) or "other scripts".
    static void stopScripts(CBlockrunner &e, const QString &option, const QString &hat);
    // A video position "h:m:s", "m:s" or "s" in seconds.
    static qint64 parseVideoPosition(const QString &text);
};
