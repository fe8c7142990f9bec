/*
 * Reports the elapsed time of the engine's timer in a single run. The base class has the engine
 * set that timer up when the block is parsed, which comes before any reading here.
 */
#include "blockrunner/blocks/sensing/VPSensingTimer.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingTimer::CVPSensingTimer(CBlockrunner *engine, QObject *parent)
    : CVPSensingTimerBlock(engine, parent)
{
}

void CVPSensingTimer::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The value is text, not a number: 3.14159 becomes "3.14" and 2 becomes "2.00".
    value = QString::number(m_pEngine->getTimerElapsed(), 'f', 2);
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPSensingTimer::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_timer_elapsed()"));
}

void CVPSensingTimer::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sensing_timer"), QJsonObject(), QJsonObject(), {});
}
