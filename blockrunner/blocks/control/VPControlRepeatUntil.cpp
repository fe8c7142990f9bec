/*
 * Repeats a body until a condition holds, testing before the first pass and again after each pass
 * that does not yield. An empty m_strCurrentSubTrackGUID is the signal that a test is due, so
 * run() calls condition() only then and otherwise resumes the body where it stopped. The three
 * answers of condition() map onto the call's result: holding finishes, waiting yields, failing
 * starts a pass.
 */
#include "blockrunner/blocks/control/VPControlRepeatUntil.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"

void CVPControlRepeatUntil::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    readExtern(QStringLiteral("CONDITION"), m_strConditionGUID);
}

CVPControlRepeatUntil::Condition CVPControlRepeatUntil::condition(const QString &trackGuid)
{
    // A condition answered in place spends its runs as its run would.
    bool truth = false;
    int runs = 0;
    if (quickCondition(m_strConditionGUID, trackGuid, truth, runs)) {
        m_pEngine->runs().spendQuickRuns(runs);
        return truth ? Holds : Fails;
    }
    bool rDone = false, rYield = false, rHasValue = false;
    QVariant rValue;
    // A condition that cannot be run keeps the loop going.
    if (!runReporter(m_strConditionGUID, trackGuid, rDone, rYield, rHasValue, rValue))
        return Fails;
    if (!rDone)
        return Waits;
    // Done without a value is a failing condition, the same as false.
    return rHasValue && rValue.toBool() ? Holds : Fails;
}

void CVPControlRepeatUntil::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        const Condition test = condition(trackGuid);
        if (test != Fails) {
            // Holding gives done without yield; waiting gives yield without done.
            done = test == Holds; // a condition that waits is tested again next run
            yield = test == Waits;
            return;
        }
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
        // An empty body still lets the condition be tested once a call, with a yield in between.
        if (m_strCurrentSubTrackGUID.isEmpty()) {
            done = false;
            yield = true;
            return;
        }
    }
    runLoopPass(
        trackGuid,
        [this, &trackGuid](bool subYield, bool &d, bool &y) {
            // Cleared first, so that whichever return follows, the next call begins with the test.
            m_strCurrentSubTrackGUID.clear();
            if (subYield) {
                d = false; // the condition is tested when the next call enters
                y = true;
                return true;
            }
            // A pass that did not yield is followed by the test in the same call.
            const Condition test = condition(trackGuid);
            if (test != Fails) {
                d = test == Holds; // one that waits is tested when the next call enters
                y = test == Waits;
                return true;
            }
            // Only a failing test puts the place back at the start of the body.
            m_strCurrentSubTrackGUID = m_strSubTrackGUID;
            return false;
        },
        [this] { m_strCurrentSubTrackGUID.clear(); }, done, yield);
}

void CVPControlRepeatUntil::reset()
{
    ++m_nResets;
    // The next run then tests the condition before it runs any block.
    m_strCurrentSubTrackGUID.clear();
}

QString CVPControlRepeatUntil::code(const QString &language)
{
    // A missing condition is written as False, giving "while not False:".
    const QString condition = reporterCode(m_strConditionGUID, language);
    return PythonText::fill(QStringLiteral("while not %1:\r\n"),
                            {PythonText::code(condition.isEmpty() ? QStringLiteral("False")
                                                                  : condition)}) +
           PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
}

void CVPControlRepeatUntil::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    insertExtern(inputs, QStringLiteral("CONDITION"), m_strConditionGUID);
    insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
    writeScratch(QStringLiteral("control_repeat_until"), inputs,
                 {m_strConditionGUID, m_strSubTrackGUID}, blocks);
}
