/*
 * Sends the command that clears the pen drawing and finishes in the same step; it takes no inputs.
 */
#include "blockrunner/blocks/pen/VPPenClear.h"

#include "blockrunner/core/Blockrunner.h"

CVPPenClear::CVPPenClear(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPPenClear::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("pen_clear"));
    // Being a command, it reports completion without a value, and without yielding. An inactive
    // block has already returned, so it sends nothing.
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPPenClear::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.pen_clear()"));
}

void CVPPenClear::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("pen_clear"), QJsonObject(), QJsonObject(), {});
}
