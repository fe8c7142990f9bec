#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

class CBlockrunner;

// Walks of one engine along nested scripts (timer use, program text, export).
// A walk is everything done while at least one CBlockWalkSession lives; within
// it each block's answer is made once and reused where programs share blocks,
// so a walk costs one visit per block however many paths lead to it. Blocks
// are found through the engine.
class BLOCKRUNNER_EXPORT CBlockWalk
{
public:
    explicit CBlockWalk(CBlockrunner &engine)
        : m_engine(engine)
    {
    }
    CBlockWalk(const CBlockWalk &) = delete;
    CBlockWalk &operator=(const CBlockWalk &) = delete;

    // A session begins or ends (the outermost one begins and ends the walk).
    void beginSession();
    void endSession();
    // Entering one block of a walk: false past the nesting limit or the walk's
    // visit budget, where the walk stops (and counts as cut). Every true is paired
    // with leave.
    bool enter();
    void leave();
    // The block's program text, made once per walk. A block met again while its
    // own text is being made (a cycle) answers empty; once a text is longer than
    // the engine's kMaxProgramText characters, it and every later text of the
    // walk answer empty, the walk is cut, and one line is logged.
    QString blockCode(const QString &guid, const QString &language);
    // Whether the block uses the program timer, asked once per walk.
    bool blockUsesTimer(const QString &guid);
    // Writes the block, and every block its export names, into `blocks`, each
    // once, without recursion along scripts.
    void exportBlock(const QString &guid, QJsonObject &blocks);
    // Blocks entered by the present or last walk, and whether a bound cut it short.
    int visits() const { return m_nVisits; }
    bool cut() const { return m_bCut; }

private:
    CBlockrunner &m_engine;
    int m_nDepth = 0;
    int m_nBudget = 0;
    int m_nSessions = 0;
    int m_nVisits = 0;
    bool m_bCut = false;
    // Once one text of the walk is too long, every text of it answers empty, so
    // no caller takes a text with a hole for a whole one.
    bool m_bTextTooLong = false;
    QHash<QString, QString> m_text;
    QHash<QString, bool> m_timer;
    QSet<QString> m_open;
    struct ExportRun
    {
        QJsonObject *target = nullptr;
        QStringList queue;
    };
    ExportRun *m_pExport = nullptr;
};

// One walk session of an engine, for its lifetime.
class BLOCKRUNNER_EXPORT CBlockWalkSession
{
public:
    explicit CBlockWalkSession(CBlockrunner *engine);
    ~CBlockWalkSession();
    CBlockWalkSession(const CBlockWalkSession &) = delete;
    CBlockWalkSession &operator=(const CBlockWalkSession &) = delete;

private:
    CBlockWalk &m_walk;
};
