#include "blockrunner/blocks/sensing/VPSensingTimerVisible.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingTimerVisible::CVPSensingTimerVisible(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_visible});
}

void CVPSensingTimerVisible::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    m_pEngine->initTimer();
}

void CVPSensingTimerVisible::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("sensing_timervisible"),
         {{QStringLiteral("VISIBLE"), m_visible.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPSensingTimerVisible::code(const QString &language)
{
    return pythonLine(language, m_visible.literalText == QLatin1String("true")
                                    ? QStringLiteral("%1.show_timer()")
                                    : QStringLiteral("%1.hide_timer()"));
}

bool CVPSensingTimerVisible::usesTimer()
{
    return true;
}

void CVPSensingTimerVisible::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
