/*
 * Runs, prints and exports pen settings from a table row, which gives the command, the Python
 * pattern and the choice between a colour parameter with an amount and a single size. The flag
 * colourParam picks the declared inputs in the constructor and the branch in run(), code() and
 * toScratch(), so these have to stay in step.
 */
#include "blockrunner/blocks/pen/VPPenSetting.h"

#include "blockrunner/blocks/BlockValue.h"

// The family's table.
const CVPPenSetting::Kind CVPPenSetting::kChangeSizeBy{"pen_changePenSizeBy", false,
                                                       "%1.pen_change_width_by(%2)"};
const CVPPenSetting::Kind CVPPenSetting::kSetSizeTo{"pen_setPenSizeTo", false,
                                                    "%1.pen_set_width_to(%2)"};
const CVPPenSetting::Kind CVPPenSetting::kChangeColourParamBy{
    "pen_changePenColorParamBy", true, "%1.pen_change_color_by('%2', %3)"};
const CVPPenSetting::Kind CVPPenSetting::kSetColourParamTo{"pen_setPenColorParamTo", true,
                                                           "%1.pen_set_color_to('%2', %3)"};

// m_kind refers to the row and does not copy it, so the row must outlive the block; the table's
// rows are static.
CVPPenSetting::CVPPenSetting(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPLibraryBlock(engine, parent)
    , m_kind(kind)
{
    if (kind.colourParam)
        declare({&m_param, &m_amount});
    else
        declare({&m_size});
}

void CVPPenSetting::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        const QString command = QLatin1String(m_kind.command);
        // An amount of 12.7 goes out as 12 and -12.7 as -12, while a size of 12.7 is sent
        // unchanged.
        if (m_kind.colourParam)
            send(command, {{QStringLiteral("colorParam"), m_param.text},
                           {QStringLiteral("value"), BlockValue::toInt(m_amount.number)}});
        else if (BlockValue::finite(m_size.number))
            send(command, {{QStringLiteral("SIZE"), m_size.number}});
    });
}

QString CVPPenSetting::code(const QString &language)
{
    // The values fill the pattern from %2 on, so their order has to match the pattern's.
    const QString pattern = QLatin1String(m_kind.python);
    if (!m_kind.colourParam)
        return pythonLine(language, pattern, {pythonNumber(m_size, language)});
    return pythonLine(
        language, pattern,
        {PythonText::quoted(pythonMenu(m_param, language)), pythonNumber(m_amount, language)});
}

void CVPPenSetting::toScratch(QJsonObject &blocks)
{
    const QString opcode = QLatin1String(m_kind.command);
    QJsonObject inputs;
    QStringList exported;
    if (m_kind.colourParam) {
        CVPInput menu = m_param;
        menu.name = QStringLiteral("COLOR_PARAM");
        CVPInput amount = m_amount;
        amount.name = QStringLiteral("VALUE");
        writeMenu(inputs, blocks, menu, QStringLiteral("pen_menu_colorParam"),
                  QStringLiteral("colorParam"), m_param.literalText, exported);
        writeInput(inputs, amount, PrimNumber, exported);
    } else {
        // The size needs no renamed copy: it is exported under its own name, SIZE.
        writeInput(inputs, m_size, PrimNumber, exported);
    }
    // This comes last because it takes the inputs and the exported list that the calls above fill.
    writeBlock(blocks, opcode, inputs, QJsonObject(), exported);
}
