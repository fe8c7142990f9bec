#include "blockrunner/blocks/control/VPControlIf.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"

void CVPControlIf::parseJsonObject(QJsonObject &block)
{
    CVPWrapBlock::parseJsonObject(block);
    readExtern(QStringLiteral("CONDITION"), m_strConditionGUID);
}

void CVPControlIf::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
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
            m_bEntered = false;
            return;
        }
        if (answered && answer.toBool())
            m_strCurrentSubTrackGUID = m_strSubTrackGUID;
    }
    stepBranch(trackGuid, false, done, yield);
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
    return text;
}

void CVPControlIf::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    insertExtern(inputs, QStringLiteral("CONDITION"), m_strConditionGUID);
    insertExtern(inputs, QStringLiteral("SUBSTACK"), m_strSubTrackGUID);
    writeScratch(QStringLiteral("control_if"), inputs, {m_strConditionGUID, m_strSubTrackGUID},
                 blocks);
}
