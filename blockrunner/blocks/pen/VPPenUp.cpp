/*
 * Sends the pen-up command in a single step, and gives the same block as a Python line or as a
 * Scratch block without inputs and fields.
 */
#include "blockrunner/blocks/pen/VPPenUp.h"

#include "blockrunner/core/Blockrunner.h"

CVPPenUp::CVPPenUp(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPPenUp::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                   const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("pen_penUp"));
    // Nothing is waited for after the send, so the script goes on without a yield.
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPPenUp::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.pen_up()"));
}

void CVPPenUp::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("pen_penUp"), QJsonObject(), QJsonObject(), {});
}
