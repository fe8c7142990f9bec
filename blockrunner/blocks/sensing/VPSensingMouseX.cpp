/*
 * Gives the x of the engine's mouse position as the block's value, finished in a single run. The
 * block has no inputs, so its program line and its Scratch export are fixed texts.
 */
#include "blockrunner/blocks/sensing/VPSensingMouseX.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingMouseX::CVPSensingMouseX(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPSensingMouseX::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    value = m_pEngine->getMousePos().x();
    // Nothing is kept between runs, so a repeated run reads the position afresh.
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPSensingMouseX::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_mouse_pos_x()"));
}

void CVPSensingMouseX::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sensing_mousex"), QJsonObject(), QJsonObject(), {});
}
