#include "blockrunner/blocks/sensing/VPSensingTimerOper.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingTimerOper::CVPSensingTimerOper(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_operation});
}

void CVPSensingTimerOper::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    m_pEngine->initTimer();
}

void CVPSensingTimerOper::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("sensing_timeroper"),
         {{QStringLiteral("TIMER_OPER"), m_operation.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPSensingTimerOper::code(const QString &language)
{
    const QString &operation = m_operation.literalText;
    if (operation == QLatin1String("start"))
        return pythonLine(language, QStringLiteral("%1.start_timer()"));
    if (operation == QLatin1String("stop"))
        return pythonLine(language, QStringLiteral("%1.stop_timer()"));
    if (operation == QLatin1String("reset"))
        return pythonLine(language, QStringLiteral("%1.reset_timer()"));
    return QString();
}

bool CVPSensingTimerOper::usesTimer()
{
    return true;
}

void CVPSensingTimerOper::toScratch(QJsonObject &blocks)
{
    // Scratch can only reset its timer.
    if (m_operation.literalText == QLatin1String("reset"))
        writeBlock(blocks, QStringLiteral("sensing_resettimer"), QJsonObject(), QJsonObject(), {});
    else
        toScratchAsPlaceholder(blocks);
}
