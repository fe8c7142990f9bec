/*
 * Carries out blocks that work on one or two colours, writes them as Python and exports them to
 * Scratch. No method tests which block it is: run(), code() and toScratch() read the differences
 * from the row bound at construction. The inputs declared in the constructor are filled by the
 * base class's parsing, and run() turns their values into colour names just as it calls the row's
 * handler.
 */
#include "blockrunner/blocks/VPColourBlock.h"

#include "blockrunner/core/Blockrunner.h"

// The family's table.
const CVPColourBlock::Kind CVPColourBlock::kPenColour{
    false, false, &CVPColourBlock::setPenColour, "%1.pen_set_color('%2')",
    "pen_setPenColorToColor"};
const CVPColourBlock::Kind CVPColourBlock::kTouchingColour{
    false, true, &CVPColourBlock::touching, "%1.if_touching_color('%2')",
    "sensing_touchingcolor"};
const CVPColourBlock::Kind CVPColourBlock::kColourTouchingColour{
    true, true, &CVPColourBlock::colourTouching, "%1.if_touching_color('%2', '%3')",
    "sensing_coloristouchingcolor"};

// Only a reference to the row is kept, so the row must outlive the block; the static rows above
// do.
CVPColourBlock::CVPColourBlock(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPLibraryBlock(engine, parent)
    , m_kind(kind)
{
    // A one-colour block leaves m_colour2 undeclared, so parsing and evaluateAll() pass it by and
    // it keeps its defaults.
    if (kind.second)
        declare({&m_colour, &m_colour2});
    else
        declare({&m_colour});
}

QVariant CVPColourBlock::setPenColour(CVPColourBlock &block, const QString &colour,
                                      const QString &)
{
    block.send(QStringLiteral("pen_setPenColorToColor"), {{QStringLiteral("value"), colour}});
    // A command has no answer, so an empty variant fills the handler's common signature.
    return QVariant();
}

QVariant CVPColourBlock::touching(CVPColourBlock &block, const QString &colour, const QString &)
{
    return block.m_pEngine->touchingColor(colour);
}

QVariant CVPColourBlock::colourTouching(CVPColourBlock &block, const QString &colour,
                                        const QString &colour2)
{
    return block.m_pEngine->colorTouchingColor(colour, colour2);
}

void CVPColourBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    // The colours are read when the handler is called, not here, so that call has to come after
    // the inputs have been evaluated.
    const auto handle = [this] {
        return m_kind.handle(*this, variantToColorName(m_colour.value),
                             m_kind.second ? variantToColorName(m_colour2.value) : QString());
    };
    if (m_kind.reporter)
        runReporterStep(done, yield, hasValue, value, trackGuid, handle);
    else
        runCommandStep(done, yield, hasValue, trackGuid, false, handle);
}

QString CVPColourBlock::code(const QString &language)
{
    const QString pattern = QLatin1String(m_kind.python);
    // The slots start at %2, since pythonLine() puts the module name in front as %1.
    if (!m_kind.second)
        return pythonLine(language, pattern, {PythonText::quoted(pythonMenu(m_colour, language))});
    return pythonLine(language, pattern,
                      {PythonText::quoted(pythonMenu(m_colour, language)),
                       PythonText::quoted(pythonMenu(m_colour2, language))});
}

void CVPColourBlock::toScratch(QJsonObject &blocks)
{
    const QString opcode = QLatin1String(m_kind.opcode);
    if (!m_kind.second) {
        writeColourBlock(blocks, opcode, m_colour);
        return;
    }
    // Both colours go into one inputs object and one export list, so writeBlock() can export their
    // reporters after the block itself.
    QJsonObject inputs;
    QStringList exported;
    writeColour(inputs, m_colour, exported);
    writeColour(inputs, m_colour2, exported);
    writeBlock(blocks, opcode, inputs, QJsonObject(), exported);
}
