/*
 * Hides a variable's display by sending a command that carries the variable's name. The block
 * finishes in a single call and answers no value. Running, code text and export all take the name
 * from the field's literal text.
 */
#include "blockrunner/blocks/data/VPDataHideVariable.h"

#include "blockrunner/blocks/data/DataSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>

CVPDataHideVariable::CVPDataHideVariable(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_variable});
}

void CVPDataHideVariable::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Without a name no command goes out, but the block is still done, so the script moves on.
    if (!m_variable.literalText.isEmpty())
        send(QStringLiteral("data_hidevariable"), {{QStringLiteral("VALUE"), m_variable.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPDataHideVariable::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.hide_variable(%2)"),
                      {PythonText::code(m_variable.literalText)});
}

void CVPDataHideVariable::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("data_hidevariable"), QJsonObject(),
               DataSupport::variableField(m_pEngine, m_variable.literalText), {});
}
