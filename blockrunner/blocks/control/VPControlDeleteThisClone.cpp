/*
 * Unless inactive, finishes in a single run by asking the engine to delete the current clone,
 * through the command table or, while commands are watched, as a map given to doSendCommand().
 */
#include "blockrunner/blocks/control/VPControlDeleteThisClone.h"

#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/BlockCommandTable.h"
#include "blockrunner/core/Blockrunner.h"

CVPControlDeleteThisClone::CVPControlDeleteThisClone(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPControlDeleteThisClone::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Set ahead of the engine check, so that a missing engine does not keep the block from
    // finishing.
    done = true;
    yield = false;
    hasValue = false;
    if (!m_pEngine)
        return;
    if (!m_pEngine->commandsWatched()) {
        CBlockCommandTable::deleteThisClone(*m_pEngine);
        return;
    }
    QVariantMap command{{QStringLiteral("command"), QStringLiteral("control_delete_this_clone")}};
    m_pEngine->doSendCommand(command);
}

QString CVPControlDeleteThisClone::code(const QString &language)
{
    // Any language other than "python" gets a null string.
    return language == QLatin1String("python") ? QStringLiteral("Ferrow.delete_this_clone()")
                                               : QString();
}

void CVPControlDeleteThisClone::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("control_delete_this_clone"), block);
    // The block takes no inputs or fields, yet both keys are written, as empty objects.
    block.insert(QStringLiteral("inputs"), QJsonObject());
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
