/*
 * Reports the width of the engine's object size as a number, in one run and without inputs. The
 * export writes looks_size, so the choice of width is not kept there.
 */
#include "blockrunner/blocks/looks/VPLooksWidth.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksWidth::CVPLooksWidth(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPLooksWidth::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Read anew on every active run, so it follows resizing.
    value = m_pEngine->getObjectSize().width();
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPLooksWidth::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_width()"));
}

void CVPLooksWidth::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("looks_size"), QJsonObject(), QJsonObject(), {});
}
