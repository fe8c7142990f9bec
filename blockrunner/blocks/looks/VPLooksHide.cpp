/*
 * Hides the owner through the show command with VALUE false and is done in the same step.
 */
#include "blockrunner/blocks/looks/VPLooksHide.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksHide::CVPLooksHide(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPLooksHide::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The command name isn't the block's opcode: "looks_hide" appears only in the export below, so
    // renaming one must not touch the other.
    send(QStringLiteral("looks_show"), {{QStringLiteral("VALUE"), false}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPLooksHide::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.hide()"));
}

void CVPLooksHide::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("looks_hide"), QJsonObject(), QJsonObject(), {});
}
