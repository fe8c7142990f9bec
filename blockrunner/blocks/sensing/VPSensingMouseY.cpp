/*
 * Gives the y of the engine's mouse position as the block's value, finished in a single run. With
 * no inputs to resolve, the program line and the Scratch export are fixed texts.
 */
#include "blockrunner/blocks/sensing/VPSensingMouseY.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingMouseY::CVPSensingMouseY(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPSensingMouseY::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The engine's y is passed on as it is, with no change of sign or origin.
    value = m_pEngine->getMousePos().y();
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPSensingMouseY::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_mouse_pos_y()"));
}

void CVPSensingMouseY::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("sensing_mousey"), QJsonObject(), QJsonObject(), {});
}
