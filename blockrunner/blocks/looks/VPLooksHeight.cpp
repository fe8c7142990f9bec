/*
 * Reports the height part of the engine's object size as the block's value, done in a single step.
 */
#include "blockrunner/blocks/looks/VPLooksHeight.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksHeight::CVPLooksHeight(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPLooksHeight::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    value = m_pEngine->getObjectSize().height();
    done = true;
    yield = false;
    // Marks value as holding a result; the command blocks here set this to false instead.
    hasValue = true;
}

QString CVPLooksHeight::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_height()"));
}

void CVPLooksHeight::toScratch(QJsonObject &blocks)
{
    // The opcode differs from this block's own name.
    writeBlock(blocks, QStringLiteral("looks_size"), QJsonObject(), QJsonObject(), {});
}
