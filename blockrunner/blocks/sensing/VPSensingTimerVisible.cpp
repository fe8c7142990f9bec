/*
 * Shows or hides the timer according to one field. run() hands the text on with the command, and
 * code() reduces it to one of two program lines.
 */
#include "blockrunner/blocks/sensing/VPSensingTimerVisible.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingTimerVisible::CVPSensingTimerVisible(CBlockrunner *engine, QObject *parent)
    : CVPSensingTimerBlock(engine, parent)
{
    declare({&m_visible});
}

void CVPSensingTimerVisible::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    runSetting(done, yield, hasValue, QStringLiteral("sensing_timervisible"), m_visible);
}

QString CVPSensingTimerVisible::code(const QString &language)
{
    // The comparison is exact: "true" gives show_timer(), while "True", "false" or an empty text
    // gives hide_timer().
    return pythonLine(language, m_visible.literalText == QLatin1String("true")
                                    ? QStringLiteral("%1.show_timer()")
                                    : QStringLiteral("%1.hide_timer()"));
}

void CVPSensingTimerVisible::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
