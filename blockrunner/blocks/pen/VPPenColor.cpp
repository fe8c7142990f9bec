/*
 * Sends a pen colour as a colour name, taken from the one input that running, Python code and
 * export share.
 */
#include "blockrunner/blocks/pen/VPPenColor.h"

#include "blockrunner/blocks/ScratchColour.h"
#include "blockrunner/core/Blockrunner.h"

CVPPenColor::CVPPenColor(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_colour});
}

void CVPPenColor::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                      const QString &trackGuid)
{
    // The colour is read inside the lambda, so its value is the one held when runCommandStep()
    // calls it, not when run() starts.
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        send(QStringLiteral("pen_setPenColorToColor"),
             {{QStringLiteral("value"), variantToColorName(m_colour.value)}});
    });
}

QString CVPPenColor::code(const QString &language)
{
    // The quote marks belong to the pattern, and the slot fills the text between them.
    return pythonLine(language, QStringLiteral("%1.pen_set_color('%2')"),
                      {PythonText::quoted(pythonMenu(m_colour, language))});
}

void CVPPenColor::toScratch(QJsonObject &blocks)
{
    writeColourBlock(blocks, QStringLiteral("pen_setPenColorToColor"), m_colour);
}
