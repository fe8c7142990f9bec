#include "blockrunner/blocks/event/VPEventWhenThisSpriteClicked.h"

#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventWhenThisSpriteClicked::CVPEventWhenThisSpriteClicked(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
    , m_timeLastClick(BlockClock::now())
{
}

void CVPEventWhenThisSpriteClicked::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    yield = false;
    hasValue = false;
    done = false;
    QTime time;
    if (m_pEngine && m_pEngine->objBeClicked(time) && time != m_timeLastClick) {
        m_timeLastClick = time;
        done = true;
    }
}

QString CVPEventWhenThisSpriteClicked::code(const QString &language)
{
    return EventSupport::hatFunction(m_pEngine, {QStringLiteral("def when_role_clicked():")},
                                     m_strNextGUID, language, 4);
}

void CVPEventWhenThisSpriteClicked::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("event_whenthisspriteclicked"), block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
