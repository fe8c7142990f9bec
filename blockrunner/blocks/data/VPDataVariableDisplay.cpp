/*
 * One implementation for showing and hiding a variable's display: a Kind supplies the command name
 * and the Python pattern, and the methods take from it whatever differs between the two. The
 * command name is both sent at run time and written as the opcode on export, so changing it
 * changes both.
 */
#include "blockrunner/blocks/data/VPDataVariableDisplay.h"

#include "blockrunner/blocks/data/DataSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>

// The family's table.
const CVPDataVariableDisplay::Kind CVPDataVariableDisplay::kShow{"data_showvariable",
                                                                 "%1.show_variable(%2)"};
const CVPDataVariableDisplay::Kind CVPDataVariableDisplay::kHide{"data_hidevariable",
                                                                 "%1.hide_variable(%2)"};

CVPDataVariableDisplay::CVPDataVariableDisplay(CBlockrunner *engine, QObject *parent,
                                               const Kind &kind)
    : CVPLibraryBlock(engine, parent)
    , m_kind(kind)
{
    declare({&m_variable});
}

void CVPDataVariableDisplay::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    // An inactive block leaves here, before any command is sent.
    if (skipIfInactive(done, yield, hasValue))
        return;
    // A field without a name sends nothing, yet the block still ends as done.
    if (!m_variable.literalText.isEmpty())
        send(QLatin1String(m_kind.command), {{QStringLiteral("VALUE"), m_variable.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPDataVariableDisplay::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python),
                      {PythonText::code(m_variable.literalText)});
}

void CVPDataVariableDisplay::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QLatin1String(m_kind.command), QJsonObject(),
               DataSupport::variableField(m_pEngine, m_variable.literalText), {});
}
