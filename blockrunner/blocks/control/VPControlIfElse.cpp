#include "blockrunner/blocks/control/VPControlIfElse.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlIfElse::CVPControlIfElse(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

CVPControlIfElse::~CVPControlIfElse() = default;

void CVPControlIfElse::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap substack = m_mapInputs.value(QStringLiteral("SUBSTACK")).toMap();
    if (substack.contains(QStringLiteral("extern")))
        m_strSubTrackGUID = substack.value(QStringLiteral("extern")).toString();
    const QVariantMap substack2 = m_mapInputs.value(QStringLiteral("SUBSTACK2")).toMap();
    if (substack2.contains(QStringLiteral("extern")))
        m_strSubTrack2GUID = substack2.value(QStringLiteral("extern")).toString();
    const QVariantMap condition = m_mapInputs.value(QStringLiteral("CONDITION")).toMap();
    if (condition.contains(QStringLiteral("extern")))
        m_strConditionGUID = condition.value(QStringLiteral("extern")).toString();
}

void CVPControlIfElse::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    if (!m_bEntered) {
        m_bEntered = true;
        bool condition = false;
        if (CVPBaseBlock *reporter = m_pEngine ? m_pEngine->getBlock(m_strConditionGUID)
                                               : nullptr) {
            bool rDone = false, rYield = false, rHasValue = false;
            QVariant rValue;
            if (m_pEngine->runNested(reporter, rDone, rYield, rHasValue, rValue, trackGuid)) {
                if (!rDone) {
                    // Asked again on the next call, as every other input is.
                    m_bEntered = false;
                    done = false;
                    yield = rYield;
                    hasValue = rHasValue;
                    return;
                }
                condition = rHasValue && rValue.toBool();
            }
        }
        m_strCurrentSubTrackGUID = condition ? m_strSubTrackGUID : m_strSubTrack2GUID;
    }
    if (m_strCurrentSubTrackGUID.isEmpty()) {
        m_bEntered = false;
        done = true;
        yield = false;
        return;
    }
    CVPBaseBlock *sub = m_pEngine ? m_pEngine->getBlock(m_strCurrentSubTrackGUID) : nullptr;
    bool subDone = false, subYield = false, subHasValue = false;
    QVariant subValue;
    if (!sub || !m_pEngine->runNested(sub, subDone, subYield, subHasValue, subValue, trackGuid)) {
        // A branch whose block is missing is over: the script goes on after it.
        ControlSupport::reportMissing("fatal error, block not found !!!!!", QString());
        m_bEntered = false;
        m_strCurrentSubTrackGUID.clear();
        done = true;
        yield = false;
        return;
    }
    if (subDone) {
        const QString next = sub->nextGuid();
        if (next.isEmpty()) {
            m_bEntered = false;
            done = true;
            yield = true; // the block after it runs in the next tick
            return;
        }
        m_strCurrentSubTrackGUID = next;
        done = false;
        yield = subYield;
        return;
    }
    done = false;
    yield = subYield;
}

void CVPControlIfElse::reset()
{
    m_bEntered = false;
    m_strCurrentSubTrackGUID.clear();
}

QString CVPControlIfElse::code(const QString &language)
{
    QString condition;
    if (m_pEngine && m_pEngine->getBlock(m_strConditionGUID) && m_pEngine->enterWalk()) {
        condition = m_pEngine->getBlock(m_strConditionGUID)->code(language);
        m_pEngine->leaveWalk();
    }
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
    return ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrackGUID) ||
           ControlSupport::chainUsesTimer(m_pEngine, m_strSubTrack2GUID);
}

void CVPControlIfElse::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_if_else"), block);
    QJsonObject inputs;
    if (!m_strConditionGUID.isEmpty())
        inputs.insert(QStringLiteral("CONDITION"), QJsonArray{2, m_strConditionGUID});
    if (!m_strSubTrackGUID.isEmpty())
        inputs.insert(QStringLiteral("SUBSTACK"), QJsonArray{2, m_strSubTrackGUID});
    if (!m_strSubTrack2GUID.isEmpty())
        inputs.insert(QStringLiteral("SUBSTACK2"), QJsonArray{2, m_strSubTrack2GUID});
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strConditionGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strSubTrackGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strSubTrack2GUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
