/*
 * Base of the hats that carry no inputs: a subclass supplies the opcode, the Python header and
 * fired(), and the rest is done here. Each run polls fired() and reports done once it says yes,
 * which lets the script below go on.
 */
#include "blockrunner/blocks/event/VPEventPlainHat.h"

#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventPlainHat::CVPEventPlainHat(CBlockrunner *engine, QObject *parent,
                                   const QString &scratchOpcode, const QString &pythonHeader)
    : CVPBaseBlock(engine, parent)
    , m_scratchOpcode(scratchOpcode)
    , m_pythonHeader(pythonHeader)
{
}

void CVPEventPlainHat::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    yield = false;
    hasValue = false;
    // The engine is tested first, so fired() may use it without a check of its own; without one
    // the hat never starts.
    done = m_pEngine && fired();
}

QString CVPEventPlainHat::code(const QString &language)
{
    // One header line, so the body sits one level deep, at four blanks.
    return EventSupport::hatFunction(m_pEngine, {m_pythonHeader}, m_strNextGUID, language, 4);
}

void CVPEventPlainHat::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(m_scratchOpcode, block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
