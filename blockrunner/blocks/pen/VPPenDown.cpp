/*
 * Sends the pen-down command in a single step, and gives the same block as a Python line or as a
 * Scratch block without inputs and fields.
 */
#include "blockrunner/blocks/pen/VPPenDown.h"

#include "blockrunner/core/Blockrunner.h"

CVPPenDown::CVPPenDown(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPPenDown::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("pen_penDown"));
    // The block finishes in the step that sends the command, with no yield and no value.
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPPenDown::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.pen_down()"));
}

void CVPPenDown::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("pen_penDown"), QJsonObject(), QJsonObject(), {});
}
