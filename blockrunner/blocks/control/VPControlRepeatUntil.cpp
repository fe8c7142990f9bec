#include "blockrunner/blocks/control/VPControlRepeatUntil.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlRepeatUntil::CVPControlRepeatUntil(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

CVPControlRepeatUntil::~CVPControlRepeatUntil() = default;

void CVPControlRepeatUntil::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap substack = m_mapInputs.value(QStringLiteral("SUBSTACK")).toMap();
    if (substack.contains(QStringLiteral("extern")))
        m_strSubTrackGUID = substack.value(QStringLiteral("extern")).toString();
    const QVariantMap condition = m_mapInputs.value(QStringLiteral("CONDITION")).toMap();
    if (condition.contains(QStringLiteral("extern")))
        m_strConditionGUID = condition.value(QStringLiteral("extern")).toString();
}

bool CVPControlRepeatUntil::conditionHolds(const QString &trackGuid)
{
    CVPBaseBlock *reporter = m_pEngine ? m_pEngine->getBlock(m_strConditionGUID) : nullptr;
    if (!reporter)
        return false;
    bool rDone = false, rYield = false, rHasValue = false;
    QVariant rValue;
    if (!m_pEngine->runNested(reporter, rDone, rYield, rHasValue, rValue, trackGuid))
        return false;
    return rHasValue && rValue.toBool();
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
    ControlSupport::runPass(
        m_pEngine, m_strCurrentSubTrackGUID, trackGuid,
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
        [this] {
            ControlSupport::reportMissing(
                "CVPControlRepeatUntil fatal error, block not found !!!!! "
                "m_strCurrentSubTrackGUID=",
                m_strCurrentSubTrackGUID);
            m_strCurrentSubTrackGUID.clear();
        },
        done, yield);
}

void CVPControlRepeatUntil::reset()
{
    m_strCurrentSubTrackGUID.clear();
}

QString CVPControlRepeatUntil::code(const QString &language)
{
    QString condition;
    if (m_pEngine && m_pEngine->getBlock(m_strConditionGUID) && m_pEngine->enterWalk()) {
        condition = m_pEngine->getBlock(m_strConditionGUID)->code(language);
        m_pEngine->leaveWalk();
    }
    return PythonText::fill(QStringLiteral("while not %1:\r\n"),
                            {PythonText::code(condition.isEmpty() ? QStringLiteral("False")
                                                                  : condition)}) +
           PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strSubTrackGUID, language));
}

bool CVPControlRepeatUntil::usesTimer()
{
    return ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrackGUID);
}

void CVPControlRepeatUntil::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_repeat_until"), block);
    QJsonObject inputs;
    if (!m_strConditionGUID.isEmpty())
        inputs.insert(QStringLiteral("CONDITION"), QJsonArray{2, m_strConditionGUID});
    if (!m_strSubTrackGUID.isEmpty())
        inputs.insert(QStringLiteral("SUBSTACK"), QJsonArray{2, m_strSubTrackGUID});
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strConditionGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strSubTrackGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
