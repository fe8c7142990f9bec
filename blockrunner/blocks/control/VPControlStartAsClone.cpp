#include "blockrunner/blocks/control/VPControlStartAsClone.h"

#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlStartAsClone::CVPControlStartAsClone(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPControlStartAsClone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    done = m_pEngine && m_pEngine->asCloneStart();
    yield = false;
    hasValue = false;
}

QString CVPControlStartAsClone::code(const QString &language)
{
    return EventSupport::hatFunction(m_pEngine, {QStringLiteral("def when_start_as_clone():")},
                                     m_strNextGUID, language, 4);
}

void CVPControlStartAsClone::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_start_as_clone"), block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
