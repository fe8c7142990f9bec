#include "blockrunner/blocks/control/VPControlRepeatUntil.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"

void CVPControlRepeatUntil::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    readExtern(QStringLiteral("CONDITION"), m_strConditionGUID);
}

bool CVPControlRepeatUntil::conditionHolds(const QString &trackGuid)
{
    bool rDone = false, rYield = false, rHasValue = false;
    QVariant rValue;
    return runReporter(m_strConditionGUID, trackGuid, rDone, rYield, rHasValue, rValue) &&
           rHasValue && rValue.toBool();
}

void CVPControlRepeatUntil::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        if (conditionHolds(trackGuid)) {
            done = true;
            yield = false;
            return;
        }
        m_strCurrentSubTrackGUID = m_strSubTrackGUID;
        if (m_strCurrentSubTrackGUID.isEmpty()) {
            done = false;
            yield = true;
            return;
        }
    }
    runLoopPass(
        trackGuid,
        [this, &trackGuid](bool subYield, bool &d, bool &y) {
            m_strCurrentSubTrackGUID.clear();
            if (subYield) {
                d = false; // the condition is tested when the next call enters
                y = true;
                return true;
            }
            if (conditionHolds(trackGuid)) {
                d = true;
                y = false;
                return true;
            }
            m_strCurrentSubTrackGUID = m_strSubTrackGUID;
            return false;
        },
        [this] { m_strCurrentSubTrackGUID.clear(); }, done, yield);
}

void CVPControlRepeatUntil::reset()
{
    ++m_nResets;
    m_strCurrentSubTrackGUID.clear();
}

QString CVPControlRepeatUntil::code(const QString &language)
{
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
