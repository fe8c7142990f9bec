#include "blockrunner/blocks/data/VPDataValue.h"

#include "blockrunner/blocks/QuickArithmetic.h"
#include "blockrunner/blocks/data/DataSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPDataValue::CVPDataValue(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_variable});
    m_bVariableReporter = true;
}

void CVPDataValue::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluate(m_variable, done, yield, hasValue, trackGuid))
        return;
    done = true;
    yield = false;
    hasValue = true;
    value = m_pEngine ? m_pEngine->variables().read(m_ref, m_variable.text) : QVariant();
}

QString CVPDataValue::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(%1)"),
                            {PythonText::code(pythonMenu(m_variable, language))});
}

void CVPDataValue::toScratch(QJsonObject &blocks)
{
    // The block holding it writes the variable in its place. Alone in the
    // code area it is a reporter of its own; standing in a script, it keeps
    // the script whole with the placeholder.
    if (m_bTopLevel && m_strNextGUID.isEmpty()) {
        writeBlock(blocks, QStringLiteral("data_variable"), QJsonObject(),
                   DataSupport::variableField(m_pEngine, m_variable.literalText), {});
        return;
    }
    CVPBaseBlock *parent = m_pEngine ? m_pEngine->getBlock(m_strParentGUID) : nullptr;
    if (m_bTopLevel || !m_strNextGUID.isEmpty() || (parent && parent->nextGuid() == m_strGUID))
        toScratchAsPlaceholder(blocks);
}

bool CVPDataValue::layOutArithmetic(CQuickArithmetic &tree)
{
    // A variable named by a reporter is read by a run.
    if (m_variable.hasReporter() || !m_pEngine || m_pEngine != tree.engine() || !tree.enter(this))
        return false;
    const bool laid = tree.addVariable(m_variable, m_ref);
    tree.leave();
    return laid;
}
