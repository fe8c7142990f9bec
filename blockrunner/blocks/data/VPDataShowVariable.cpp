/*
 * Shows a variable's display by sending a command with the variable's name, and is done within the
 * same call, with no value to answer. The literal text of the field serves the run, the code text
 * and the export alike.
 */
#include "blockrunner/blocks/data/VPDataShowVariable.h"

#include "blockrunner/blocks/data/DataSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>

CVPDataShowVariable::CVPDataShowVariable(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_variable});
}

void CVPDataShowVariable::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // An empty name skips only the command; the flags below are set either way, so the script is
    // not held up.
    if (!m_variable.literalText.isEmpty())
        send(QStringLiteral("data_showvariable"), {{QStringLiteral("VALUE"), m_variable.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPDataShowVariable::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.show_variable(%2)"),
                      {PythonText::code(m_variable.literalText)});
}

void CVPDataShowVariable::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QStringLiteral("data_showvariable"), QJsonObject(),
               DataSupport::variableField(m_pEngine, m_variable.literalText), {});
}
