/*
 * Writes the evaluated value, as text, to the engine setting named by the block's attribute id,
 * then finishes without yielding.
 */
#include "blockrunner/blocks/attr/VPAttrSetCombo.h"

#include "blockrunner/core/Blockrunner.h"

CVPAttrSetCombo::CVPAttrSetCombo(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_value, &m_attrId, &m_title});
}

void CVPAttrSetCombo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Only the value goes through a reporter; the id is read as its literal. While the reporter is
    // not done, nothing is set and the next run evaluates again.
    if (!evaluate(m_value, done, yield, hasValue, trackGuid))
        return;
    if (m_pEngine)
        m_pEngine->setJsonSetting(m_attrId.literalText, m_value.text);
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPAttrSetCombo::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.attr_set_combo('%2', '%3')"),
                      {PythonText::quoted(m_title.literalText), PythonText::quoted(pythonMenu(m_value, language))});
}

void CVPAttrSetCombo::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
