#pragma once

#include "blockrunner/blocks/control/VPWrapBlock.h"

// "control_if": runs SUBSTACK when CONDITION holds, one sub-block per call. With
// an else branch ("control_if_else", CVPControlIfElse) SUBSTACK2 runs otherwise.
class CVPControlIf : public CVPWrapBlock
{
    Q_OBJECT

public:
    CVPControlIf(CBlockrunner *engine, QObject *parent)
        : CVPControlIf(engine, parent, false)
    {
    }

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    // Done at once where the branch its condition leads to is empty.
    bool runStraight() override;
    QString code(const QString &language) override;
    bool usesTimer() override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPControlIf(CBlockrunner *engine, QObject *parent, bool withElse)
        : CVPWrapBlock(engine, parent)
        , m_bElse(withElse)
    {
        m_bStraightCapable = true;
    }

private:
    // The truth of the condition answered in place (false without a
    // reporter); false where its reporter has to run.
    bool quickCondition(bool &truth, int &runs, const QString &trackGuid)
    {
        if (m_nConditionTable != m_pEngine->blockTable())
            findCondition();
        truth = false;
        return !m_pCondition || m_pCondition->quickTruth(truth, 0, runs, trackGuid);
    }
    void findCondition();
    // The condition's truth from a run of its reporter (see askInput): false
    // while the reporter is not done.
    bool askCondition(const QString &trackGuid, bool &truth, bool &done, bool &yield,
                      bool &hasValue);
    // Runs the current block of the branch taken, one per call (see stepBranch).
    void stepIf(const QString &trackGuid, bool &done, bool &yield);
    // runStraight where the condition has a reporter to answer it in place.
    Q_NEVER_INLINE bool runStraightAsked();
    // The straight run's end once the condition's truth stands: done where
    // the branch it leads to is empty, its runs spent.
    bool takeStraight(bool truth, int runs)
    {
        const QString &branch =
            truth ? m_strSubTrackGUID : (m_bElse ? m_strSubTrack2GUID : m_strCurrentSubTrackGUID);
        if (!branch.isEmpty())
            return false;
        m_pEngine->runs().spendQuickRuns(runs);
        if (truth || m_bElse)
            m_strCurrentSubTrackGUID.clear();
        return true;
    }

    const bool m_bElse;
    QString m_strConditionGUID;
    QString m_strSubTrack2GUID;
    // The condition's reporter, found once while the block table stays.
    CVPBaseBlock *m_pCondition = nullptr;
    quint64 m_nConditionTable = 0;
    // The branches' first blocks (SUBSTACK, SUBSTACK2), the blocks after
    // them, and the one of these the current block is found by.
    CBlockLink m_headLinks[2];
    CBlockLink m_stepLink;
    CBlockLink *m_pStepLink = &m_stepLink;
    QVariant m_stepValue; // a branch block's run answers here
};
