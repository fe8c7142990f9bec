#pragma once

// What the Scratch export tests share: the independent player in tools/scratch,
// the page's export to an .sb3 file, and running our own engines until no
// script is under way.

#include "Page.h"
#include "blockrunner/core/Blockrunner.h"
#include "framework/ObjectTypes.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace scratchtest {

inline QString toolsDir()
{
    return QDir::cleanPath(QStringLiteral(VMC_TEST_DATA_DIR "/../../tools/scratch"));
}

// Why the player cannot run here (empty when it can); node receives its path.
inline QString missingPlayer(QString &node)
{
    node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return QStringLiteral("node is not installed");
    if (!QFileInfo::exists(toolsDir() + QStringLiteral("/node_modules/scratch-vm/package.json")))
        return QStringLiteral("the Scratch player is not installed: run npm ci in tools/scratch (test.sh does)");
    return QString();
}

inline bool exportSb3(CPage *page, const QString &path)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << path;
    QDataStream in(bytes);
    return page->exportProgram(PROGRAM_EXPORT_SCRATCH3, in);
}

// The target called `name` among `targets`; empty where none is.
inline QJsonObject targetNamed(const QJsonArray &targets, const QString &name)
{
    for (const QJsonValue &t : targets)
        if (t.toObject().value(QStringLiteral("name")).toString() == name)
            return t.toObject();
    return QJsonObject();
}

// The player's final state (its JSON), the project as its reader read it, what
// it wrote to stderr and its exit code.
struct Played
{
    QJsonObject state;
    QJsonObject project;
    QByteArray err;
    int exitCode = -1;
    bool ended = false;

    QJsonArray projectTargets() const { return project.value(QStringLiteral("targets")).toArray(); }
    // The named target as the project starts it, and as the player left it.
    QJsonObject startOf(const QString &name) const { return targetNamed(projectTargets(), name); }
    QJsonObject endOf(const QString &name) const
    {
        return targetNamed(state.value(QStringLiteral("targets")).toArray(), name);
    }
};

// Plays `sb3` to its end. The project the reader read is kept in the result,
// and also written where the options' "--project-out" names a file.
inline Played play(const QString &node, const QString &sb3, const QStringList &options = {})
{
    QStringList arguments{toolsDir() + QStringLiteral("/run.js")};
    arguments += options;
    QTemporaryDir folder;
    const int named = options.indexOf(QStringLiteral("--project-out"));
    QString projectFile = named >= 0 ? options.value(named + 1) : QString();
    if (projectFile.isEmpty()) {
        projectFile = folder.filePath(QStringLiteral("project.json"));
        arguments << QStringLiteral("--project-out") << projectFile;
    }
    QProcess player;
    player.start(node, arguments + QStringList{sb3});
    Played result;
    result.ended = player.waitForFinished(180000);
    result.err = player.readAllStandardError();
    result.state = QJsonDocument::fromJson(player.readAllStandardOutput()).object();
    result.exitCode = player.exitCode();
    QFile project(projectFile);
    if (project.open(QIODevice::ReadOnly))
        result.project = QJsonDocument::fromJson(project.readAll()).object();
    return result;
}

// Processes every engine of the page tick by tick until no script is under way
// for two ticks in a row; beforeTick (given the tick's number) runs first each time.
inline bool runToEnd(CPage *page, int limitMs, const std::function<void(int)> &beforeTick = {})
{
    QElapsedTimer clock;
    clock.start();
    int quiet = 0;
    for (int tick = 0; clock.elapsed() < limitMs; ++tick) {
        if (beforeTick)
            beforeTick(tick);
        for (QObject *engine : page->engines())
            qobject_cast<CBlockrunner *>(engine)->process();
        bool busy = false;
        for (QObject *engine : page->engines()) {
            for (const CRunningTrack &track : qobject_cast<CBlockrunner *>(engine)->tracks())
                busy = busy || (!track.finished && !track.currentGuid.isEmpty() && track.currentGuid != track.hatGuid);
        }
        quiet = busy ? 0 : quiet + 1;
        if (quiet >= 2)
            return true;
    }
    return false;
}

} // namespace scratchtest

// The player read the project, played it to its end and reported no error.
#define VMC_VERIFY_PLAYED(played)                                                                                \
    do {                                                                                                         \
        QVERIFY((played).ended);                                                                                 \
        QVERIFY2((played).state.value("valid").toBool(),                                                         \
                 qPrintable((played).state.value("validationError").toString()));                               \
        QVERIFY2((played).state.value("finished").toBool(),                                                      \
                 QByteArray(QJsonDocument((played).state).toJson() + (played).err.right(4000)).constData());    \
        QVERIFY2((played).state.value("errors").toArray().isEmpty(),                                             \
                 QJsonDocument((played).state.value("errors").toArray()).toJson().constData());                 \
    } while (false)
