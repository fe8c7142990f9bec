#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/blocks/procedures/ProcedureSupport.h"

#include <QVector>

class CVPProceduresDefinition;
class TurnClock;

// The block "procedures_call": runs the script of the custom block whose
// definition "proccode" names, with the values of its argument slots (the
// typed text, or the plugged reporter's value, taken as the call begins).
// Without screen refresh the script runs on through the passes of its loops
// until it ends or the turn's time is spent.
class CVPProceduresCall : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPProceduresCall(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    bool usesTimer() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    struct Slot
    {
        QString argumentId;
        QString blockId;
        QString value;
        CBlockLink reporter;
    };
    CVPProceduresDefinition *definition() const;
    // Whether the called block runs without screen refresh.
    bool calledNoRefresh() const;
    // The items of the called block: the definition's, else the call's own copy.
    QVector<ProcedureSupport::Item> calledItems() const;
    const Slot *slotOf(const QString &argumentId) const;
    // Takes the argument values; false while a plugged reporter is not done.
    bool takeArguments(const QString &trackGuid, QVector<QVariant> &values, bool &yield);
    // A call begins: its arguments taken and its frame entered. false where
    // run() returns as it stands (nothing to call, arguments still under way,
    // or the track finished).
    bool enterCall(const QString &trackGuid, bool &done, bool &yield);
    void leave(const QString &trackGuid);
    // The frame looked for again (frames were dropped, or another track
    // runs the call): the call begins afresh where it is gone.
    void findFrame(const QString &trackGuid);
    // The body's block did not run: true where the body runs on at once,
    // else run() returns with `done` and `yield` as they stand.
    bool notRun(const QString &trackGuid, bool noRefresh, TurnClock &clock, bool &done,
                bool &yield);
    // The track stopped inside the body: the call returns where the stop was
    // its own "stop this script".
    void takeStop(const QString &trackGuid, bool &yield);

    QString m_strProccode;
    QVector<ProcedureSupport::Item> m_items;
    QVector<Slot> m_slots;
    QVector<QString> m_argumentIds; // the slots' ids, handed to every frame
    bool m_bEntered = false;
    quint64 m_nFrame = 0;
    int m_nFrameAt = -1; // where the frame stood on the track when last looked for
    // The calls' drop count and the track (held) as the frame was last known to stand.
    quint64 m_nEnteredDrops = 0;
    QString m_strEnteredTrack;
    QString m_strCurrent; // the body's block to run next (kept after the call left)
    CBlockLink m_currentLink;
    // The body's blocks answer no value that is wanted: it is left empty
    // between runs (the block never runs inside its own run).
    QVariant m_subValue;
    mutable CBlockLink m_definitionLink;
    // The definition as last cast, from the block the link found.
    mutable CVPBaseBlock *m_pDefinitionFrom = nullptr;
    mutable CVPProceduresDefinition *m_pDefinition = nullptr;
    mutable quint64 m_nDefinitionTable = 0;
};
