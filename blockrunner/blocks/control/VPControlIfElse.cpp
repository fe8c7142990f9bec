/*
 * Asks its condition on entry, then steps through one of two branches over later calls. m_bEntered
 * tells a fresh start from a branch under way, and m_strCurrentSubTrackGUID holds the place in the
 * chosen branch. The Python text, the timer check and the JSON ignore this running state and take
 * in both branches.
 */
#include "blockrunner/blocks/control/VPControlIfElse.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"

void CVPControlIfElse::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    readExtern(QStringLiteral("SUBSTACK2"), m_strSubTrack2GUID);
    readExtern(QStringLiteral("CONDITION"), m_strConditionGUID);
}

void CVPControlIfElse::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (!m_bEntered) {
        m_bEntered = true;
        bool answered = false;
        QVariant answer;
        if (!askInput(m_strConditionGUID, trackGuid, answered, answer, done, yield, hasValue)) {
            // The condition has no answer yet, so the flag is taken back and the next call asks
            // again instead of stepping into a branch.
            m_bEntered = false;
            return;
        }
        // No answer counts as false: an answer of 1 picks SUBSTACK, while 0 or no answer picks
        // SUBSTACK2.
        m_strCurrentSubTrackGUID =
            answered && answer.toBool() ? m_strSubTrackGUID : m_strSubTrack2GUID;
    }
    // The block after it runs in the next tick.
    stepBranch(trackGuid, true, done, yield);
}

void CVPControlIfElse::reset()
{
    // Both are cleared together, so the next run asks the condition afresh.
    m_bEntered = false;
    m_strCurrentSubTrackGUID.clear();
}

QString CVPControlIfElse::code(const QString &language)
{
    const QString condition = reporterCode(m_strConditionGUID, language);
    QString text =
        PythonText::fill(QStringLiteral("if %1:\r\n"),
                         {PythonText::code(condition.isEmpty() ? QStringLiteral("False")
                                                               : condition)}) +
        PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
    text += QStringLiteral("else:\r\n") +
            PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrack2GUID, language));
    return text;
}

bool CVPControlIfElse::usesTimer()
{
    // The else branch is searched only if the base class has found no timer.
    return CVPWrapBlock::usesTimer() ||
           ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrack2GUID);
}

void CVPControlIfElse::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    insertExtern(inputs, QStringLiteral("CONDITION"), m_strConditionGUID);
    insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
    insertExtern(inputs, QStringLiteral("SUBSTACK2"), m_strSubTrack2GUID);
    writeScratch(QStringLiteral("control_if_else"), inputs,
                 {m_strConditionGUID, m_strSubTrackGUID, m_strSubTrack2GUID}, blocks);
}
