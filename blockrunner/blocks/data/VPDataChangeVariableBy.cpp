/*
 * Adds an amount to a variable. run() first tries runStraight(), which finishes at once for a
 * literal or a number answered in place; otherwise evaluate() fetches the amount, and the change
 * goes out as a command map or into the engine's store. Watched commands rule out the direct write
 * on both paths.
 */
#include "blockrunner/blocks/data/VPDataChangeVariableBy.h"

#include "blockrunner/blocks/data/DataSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>

CVPDataChangeVariableBy::CVPDataChangeVariableBy(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_variable, &m_value});
    m_value.textOfAnswer = false; // only its value is read
    m_bStraightCapable = true;
}

bool CVPDataChangeVariableBy::runStraight()
{
    // An inactive block counts as handled: run() reports it done and the variable keeps its value.
    if (isInactive())
        return true;
    if (!m_pEngine || m_pEngine->commandsWatched())
        return false;
    // A literal, or a number answered in place, goes straight to the store.
    if (!m_value.hasReporter()) {
        // The literal is taken up first, because the write below reads value and valueNumber().
        m_value.useLiteral();
        m_pEngine->writeVariable(m_ref, m_variable.literalText, true, m_value.value, m_value.valueNumber());
        return true;
    }
    double number = 0;
    // Nothing has been written when this gives up, so run() can take the long way without adding
    // the amount twice.
    if (!quickAnswer(m_value, number))
        return false;
    m_pEngine->writeVariable(m_ref, m_variable.literalText, true, number, number);
    return true;
}

void CVPDataChangeVariableBy::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    if (runStraight()) {
        done = true;
        yield = false;
        hasValue = false;
        return;
    }
    // While the amount is not ready, the flags are evaluate()'s and nothing is written yet.
    if (!evaluate(m_value, done, yield, hasValue, trackGuid))
        return;
    // Watched commands go out as maps; else the value goes straight to the engine's store.
    if (!m_pEngine || m_pEngine->commandsWatched())
        send(QStringLiteral("data_changevariableby"),
             {{QStringLiteral("VALUE"), m_variable.literalText}, {QStringLiteral("NUM"), m_value.value}});
    else
        m_pEngine->writeVariable(m_ref, m_variable.literalText, true, m_value.value, m_value.valueNumber());
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPDataChangeVariableBy::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("%1 = %1 + %2"),
                            {PythonText::code(m_variable.literalText),
                             PythonText::code(pythonMenu(m_value, language))});
}

void CVPDataChangeVariableBy::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_value, PrimNumber, exported);
    writeBlock(blocks, QStringLiteral("data_changevariableby"), inputs,
               DataSupport::variableField(m_pEngine, m_variable.literalText), exported);
}
