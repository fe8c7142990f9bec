/*
 * Asks the engine whether the owner touches a colour. run() uses the input's current value, so a
 * plugged-in reporter can change the colour from run to run, while code() and toScratch() write
 * the input out for the program and for Scratch.
 */
#include "blockrunner/blocks/sensing/VPSensingTouchingColor.h"

#include "blockrunner/blocks/ScratchColour.h"
#include "blockrunner/core/Blockrunner.h"

CVPSensingTouchingColor::CVPSensingTouchingColor(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_colour});
}

void CVPSensingTouchingColor::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        // The value may be of more than one kind, so it is turned into a colour name before the
        // engine compares it.
        return m_pEngine->touchingColor(variantToColorName(m_colour.value));
    });
}

QString CVPSensingTouchingColor::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.if_touching_color('%2')"),
                      {PythonText::quoted(pythonMenu(m_colour, language))});
}

void CVPSensingTouchingColor::toScratch(QJsonObject &blocks)
{
    writeColourBlock(blocks, QStringLiteral("sensing_touchingcolor"), m_colour);
}
