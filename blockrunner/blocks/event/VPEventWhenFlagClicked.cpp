#include "blockrunner/blocks/event/VPEventWhenFlagClicked.h"

#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventWhenFlagClicked::CVPEventWhenFlagClicked(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPEventWhenFlagClicked::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    done = m_pEngine && m_pEngine->scriptTrigger();
    yield = false;
    hasValue = false;
}

QString CVPEventWhenFlagClicked::code(const QString &language)
{
    return EventSupport::hatFunction(m_pEngine, {QStringLiteral("def when_start_clicked():")},
                                     m_strNextGUID, language, 4);
}

void CVPEventWhenFlagClicked::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("event_whenflagclicked"), block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
