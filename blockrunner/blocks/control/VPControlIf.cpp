#include "blockrunner/blocks/control/VPControlIf.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"

namespace {
// The track a straight run names: none (its condition is answered in place).
const QString kStraightIfTrack;
} // namespace

void CVPControlIf::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    if (m_bElse)
        readExtern(QStringLiteral("SUBSTACK2"), m_strSubTrack2GUID);
    readExtern(QStringLiteral("CONDITION"), m_strConditionGUID);
    m_nConditionTable = 0; // the reporter may change
}

void CVPControlIf::findCondition()
{
    m_pCondition = m_pEngine->getBlock(m_strConditionGUID);
    m_nConditionTable = m_pEngine->blockTable();
}

// Kept out of run(), which mostly steps through a branch under way.
Q_NEVER_INLINE bool CVPControlIf::askCondition(const QString &trackGuid, bool &truth, bool &done,
                                               bool &yield, bool &hasValue)
{
    bool answered = false;
    QVariant answer;
    if (!askInput(m_strConditionGUID, trackGuid, answered, answer, done, yield, hasValue))
        return false;
    truth = answered && answer.toBool();
    return true;
}

Q_ALWAYS_INLINE void CVPControlIf::stepIf(const QString &trackGuid, bool &done, bool &yield)
{
    // As stepBranch, the branch's first block found by a link of its own: an
    // if that takes either branch in turn looks neither up again.
    if (stepThrough(trackGuid, m_bElse, *m_pStepLink, m_stepLink, m_stepValue, done, yield))
        m_pStepLink = &m_stepLink;
}

void CVPControlIf::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (!m_bEntered) {
        m_bEntered = true;
        // A condition answered in place spends its runs as its run would.
        bool truth = false;
        int runs = 0;
        if (m_pEngine && quickCondition(truth, runs, trackGuid)) {
            m_pEngine->runs().spendQuickRuns(runs);
        } else if (!askCondition(trackGuid, truth, done, yield, hasValue)) {
            m_bEntered = false;
            return;
        }
        if (truth) {
            SharedText::assignText(m_strCurrentSubTrackGUID, m_strSubTrackGUID);
            m_pStepLink = &m_headLinks[0];
        } else if (m_bElse) {
            SharedText::assignText(m_strCurrentSubTrackGUID, m_strSubTrack2GUID);
            m_pStepLink = &m_headLinks[1];
        }
    }
    // No branch to take (a false condition without else, or an empty
    // mouth): the if is done at once, as stepping would find.
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        m_bEntered = false;
        done = true;
        yield = false;
        return;
    }
    // With an else branch the block after it runs in the next tick.
    stepIf(trackGuid, done, yield);
}


bool CVPControlIf::runStraight()
{
    if (isInactive())
        return true;
    if (m_bEntered || !m_pEngine)
        return false;
    // Straight only where the condition is answered in place and the branch
    // it leads to is empty: nothing is spent otherwise, and run() goes its way.
    // Without a reporter the condition is false, and nothing is asked.
    if (m_nConditionTable != m_pEngine->blockTable())
        findCondition();
    if (m_pCondition)
        return runStraightAsked();
    return takeStraight(false, 0);
}

bool CVPControlIf::runStraightAsked()
{
    bool truth = false;
    int runs = 0;
    if (!m_pCondition->quickTruth(truth, 0, runs, kStraightIfTrack))
        return false;
    return takeStraight(truth, runs);
}

void CVPControlIf::reset()
{
    m_bEntered = false;
    m_strCurrentSubTrackGUID.clear();
}

QString CVPControlIf::code(const QString &language)
{
    const QString condition = reporterCode(m_strConditionGUID, language);
    QString text =
        PythonText::fill(QStringLiteral("if %1:\r\n"),
                         {PythonText::code(condition.isEmpty() ? QStringLiteral("False")
                                                               : condition)}) +
        PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
    if (m_bElse)
        text += QStringLiteral("else:\r\n") +
                PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrack2GUID, language));
    return text;
}

bool CVPControlIf::usesTimer()
{
    return CVPWrapBlock::usesTimer() ||
           (m_bElse && ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrack2GUID));
}

void CVPControlIf::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    insertExtern(inputs, QStringLiteral("CONDITION"), m_strConditionGUID);
    insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
    if (!m_bElse) {
        writeScratch(QStringLiteral("control_if"), inputs, {m_strConditionGUID, m_strSubTrackGUID},
                     blocks);
        return;
    }
    insertExtern(inputs, QStringLiteral("SUBSTACK2"), m_strSubTrack2GUID);
    writeScratch(QStringLiteral("control_if_else"), inputs,
                 {m_strConditionGUID, m_strSubTrackGUID, m_strSubTrack2GUID}, blocks);
}
