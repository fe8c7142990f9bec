/*
 * Passes a timer operation on as a command and translates the same field text for the program and
 * the Scratch export. The texts told apart are "start", "stop" and "reset", compared exactly and
 * in lower case.
 */
#include "blockrunner/blocks/sensing/VPSensingTimerOper.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingTimerOper::CVPSensingTimerOper(CBlockrunner *engine, QObject *parent)
    : CVPSensingTimerBlock(engine, parent)
{
    declare({&m_operation});
}

void CVPSensingTimerOper::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    // The operation text is not checked here; it goes along with the command as it stands.
    runSetting(done, yield, hasValue, QStringLiteral("sensing_timeroper"), m_operation);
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
    // Any other operation text has no program line, so the result is empty.
    return QString();
}

// "reset" is written as sensing_resettimer; "start", "stop" and unknown texts all take the
// placeholder branch.
void CVPSensingTimerOper::toScratch(QJsonObject &blocks)
{
    // Scratch can only reset its timer.
    if (m_operation.literalText == QLatin1String("reset"))
        writeBlock(blocks, QStringLiteral("sensing_resettimer"), QJsonObject(), QJsonObject(), {});
    else
        toScratchAsPlaceholder(blocks);
}
