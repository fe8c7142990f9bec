/*
 * Holds a script until a condition reporter answers true. No state is kept between calls: each
 * call to run() asks the reporter afresh, and the script moves on in the first call where the
 * answer holds. Until then the block yields, so other work can go on.
 */
#include "blockrunner/blocks/control/VPControlWaitUntil.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlWaitUntil::CVPControlWaitUntil(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPControlWaitUntil::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap condition = m_mapInputs.value(QStringLiteral("CONDITION")).toMap();
    if (condition.contains(QStringLiteral("extern")))
        m_strConditionGUID = condition.value(QStringLiteral("extern")).toString();
}

void CVPControlWaitUntil::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    bool rDone = false, rYield = false, rHasValue = false;
    QVariant rValue;
    // With no condition, or one that cannot run, the block waits without end, yielding on each
    // call.
    if (m_strConditionGUID.isEmpty() ||
        !runSubBlock(m_strConditionGUID, rDone, rYield, rHasValue, rValue, trackGuid)) {
        done = false;
        yield = true;
        return;
    }
    // An unfinished reporter is no answer yet; its own yield is passed on and the next call asks
    // again.
    if (!rDone) {
        done = false;
        yield = rYield;
        hasValue = rHasValue;
        return;
    }
    // Done and yield are opposites from here on. A reporter that finishes without a value counts
    // as false.
    const bool holds = rHasValue && rValue.toBool();
    done = holds;
    yield = !holds;
}

QString CVPControlWaitUntil::code(const QString &language)
{
    const QString reporter = m_strConditionGUID.isEmpty()
                                 ? QString()
                                 : m_pEngine->walk().blockCode(m_strConditionGUID, language);
    // Languages other than Python get the bare condition code.
    if (language != QLatin1String("python"))
        return reporter;
    // A missing condition is written as False, which matches the endless wait in run().
    return PythonText::fill(QStringLiteral("%1.wait_until(%2)"),
                            {PythonText::code(QStringLiteral("Ferrow")),
                             PythonText::code(reporter.isEmpty() ? QStringLiteral("False")
                                                                 : reporter)});
}

void CVPControlWaitUntil::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_wait_until"), block);
    QJsonObject inputs;
    // An empty condition leaves the input out altogether instead of writing an empty GUID.
    if (!m_strConditionGUID.isEmpty())
        inputs.insert(QStringLiteral("CONDITION"), QJsonArray{2, m_strConditionGUID});
    block.insert(QStringLiteral("inputs"), inputs);
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    // The condition is a block of its own, named above only by its GUID, so it has to be exported
    // as well.
    ControlSupport::exportBlock(m_pEngine, m_strConditionGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
