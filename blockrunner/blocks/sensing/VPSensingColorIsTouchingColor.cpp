/*
 * Reports whether one colour touches another by asking the engine, and exports the question as
 * Python or Scratch JSON. The constructor declares both colour inputs; run() uses their current
 * values, while the exports write the inputs themselves.
 */
#include "blockrunner/blocks/sensing/VPSensingColorIsTouchingColor.h"

#include "blockrunner/blocks/ScratchColour.h"
#include "blockrunner/core/Blockrunner.h"

CVPSensingColorIsTouchingColor::CVPSensingColorIsTouchingColor(CBlockrunner *engine,
                                                               QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_colour, &m_colour2});
}

void CVPSensingColorIsTouchingColor::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                         const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        // The order matters: m_colour is the colour looked for on the owner, m_colour2 the one it
        // has to touch. Both are converted inside the lambda, so they are read when the step calls
        // it.
        return m_pEngine->colorTouchingColor(variantToColorName(m_colour.value),
                                              variantToColorName(m_colour2.value));
    });
}

QString CVPSensingColorIsTouchingColor::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.if_touching_color('%2', '%3')"),
                      {PythonText::quoted(pythonMenu(m_colour, language)),
                       PythonText::quoted(pythonMenu(m_colour2, language))});
}

void CVPSensingColorIsTouchingColor::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // The writeColour calls come first because writeBlock takes the `inputs` and `exported` they
    // fill.
    writeColour(inputs, m_colour, exported);
    writeColour(inputs, m_colour2, exported);
    writeBlock(blocks, QStringLiteral("sensing_coloristouchingcolor"), inputs, QJsonObject(),
               exported);
}
