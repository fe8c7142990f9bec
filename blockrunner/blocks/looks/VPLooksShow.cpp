/*
 * Sends one looks_show command and finishes within the same run, as there are no inputs to wait
 * for. The Python line and the export are fixed text too.
 */
#include "blockrunner/blocks/looks/VPLooksShow.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksShow::CVPLooksShow(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPLooksShow::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("looks_show"), {{QStringLiteral("VALUE"), true}});
    done = true;
    // No yield: the script may go on in the same turn.
    yield = false;
    hasValue = false;
}

QString CVPLooksShow::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.show()"));
}

void CVPLooksShow::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("looks_show"), QJsonObject(), QJsonObject(), {});
}
