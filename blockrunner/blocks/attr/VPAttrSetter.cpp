/*
 * Serves several opcodes with one body: the row picked at construction names the value input and
 * the program line, and run() writes the evaluated text to the engine's setting.
 */
#include "blockrunner/blocks/attr/VPAttrSetter.h"

#include "blockrunner/blocks/BlockStep.h"
#include "blockrunner/core/Blockrunner.h"

// Indexed directly by Kind, so the rows must stay in the enum's order.
const CVPAttrSetter::Row &CVPAttrSetter::row(Kind kind)
{
    static const Row rows[] = {
        {"attr_setto", "VALUE", "%1.attr_set_value('%2', '%3')", false},
        {"attr_setcolor", "COLOR", "%1.attr_set_color('%2', '%3')", true},
        {"attr_setcombo", "COMBOVALUE", "%1.attr_set_combo('%2', '%3')", true},
    };
    return rows[kind];
}

// m_value takes its name from m_row, so m_row must stay declared before it.
CVPAttrSetter::CVPAttrSetter(Kind kind, CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
    , m_row(row(kind))
    , m_value(CVPInput::textInput(CVPInput::tableText(m_row.value)))
{
    declare({&m_value, &m_attrId, &m_title});
}

void CVPAttrSetter::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluate(m_value, done, yield, hasValue, trackGuid))
        return;
    if (m_pEngine)
        m_pEngine->setJsonSetting(m_attrId.literalText, m_value.text);
    BlockStep::finished().apply(done, yield, hasValue, value);
}

QString CVPAttrSetter::code(const QString &language)
{
    // A menu value keeps an existing reporter's text even when empty, where pythonText falls back
    // to the literal.
    const PythonText::Slot shown = m_row.menu ? PythonText::quoted(pythonMenu(m_value, language))
                                              : pythonText(m_value, language);
    return pythonLine(language, QLatin1String(m_row.python),
                      {PythonText::quoted(m_title.literalText), shown});
}

void CVPAttrSetter::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
