/*
 * Sends the stamp command in a single step, and gives the same block as a Python line or as a
 * Scratch block without inputs and fields.
 */
#include "blockrunner/blocks/pen/VPPenStamp.h"

#include "blockrunner/core/Blockrunner.h"

CVPPenStamp::CVPPenStamp(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPPenStamp::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    // An inactive block sends nothing and leaves the outputs as skipIfInactive() set them.
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("pen_stamp"));
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPPenStamp::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.pen_stamp()"));
}

void CVPPenStamp::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("pen_stamp"), QJsonObject(), QJsonObject(), {});
}
