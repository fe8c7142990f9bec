/*
 * Leaves the edge test and the bounce to the engine and finishes in one call, with no inputs to
 * evaluate or export.
 */
#include "blockrunner/blocks/motion/VPMotionIfOnEdgeBounce.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionIfOnEdgeBounce::CVPMotionIfOnEdgeBounce(CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
{
}

void CVPMotionIfOnEdgeBounce::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    bool touched = false;
    m_pEngine->detectBumpEdge(touched, true);
    done = true;
    // done is true either way; away from the edges yield stays false, so the script can go on in
    // the same tick.
    yield = touched;
    hasValue = false;
}

QString CVPMotionIfOnEdgeBounce::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.bounce_on_edge()"));
}

void CVPMotionIfOnEdgeBounce::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("motion_ifonedgebounce"), QJsonObject(), QJsonObject(), {});
}
