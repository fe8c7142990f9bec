/*
 * Stores a value in a variable. runStraight() writes a number that can be answered in place;
 * whatever it turns down goes through evaluate() and then either out as a command map or into the
 * engine's store. Both paths leave the direct write alone while commands are watched.
 */
#include "blockrunner/blocks/data/VPDataSetVariableTo.h"

#include "blockrunner/blocks/data/DataSupport.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>

CVPDataSetVariableTo::CVPDataSetVariableTo(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_variable, &m_value});
    m_value.textOfAnswer = false; // only its value is read
    m_bStraightCapable = true;
}

bool CVPDataSetVariableTo::runStraight()
{
    if (isInactive())
        return true;
    // A number answered in place goes straight to the store.
    double number = 0;
    // The order matters: the engine is tested before it is used, and the number is asked for last,
    // once nothing else can turn the quick path down.
    if (!m_pEngine || m_pEngine->commandsWatched() || !quickAnswer(m_value, number))
        return false;
    m_pEngine->writeVariableNumber(m_ref, m_variable.literalText, number);
    return true;
}

void CVPDataSetVariableTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    if (runStraight()) {
        done = true;
        yield = false;
        hasValue = false;
        return;
    }
    // A value that is not ready ends the call here with evaluate()'s flags, before the variable is
    // touched.
    if (!evaluate(m_value, done, yield, hasValue, trackGuid))
        return;
    // Watched commands go out as maps; else the value goes straight to the engine's store.
    if (!m_pEngine || m_pEngine->commandsWatched())
        send(QStringLiteral("data_setvariableto"),
             {{QStringLiteral("VALUE"), m_variable.literalText}, {QStringLiteral("NUM"), m_value.value}});
    else
        m_pEngine->writeVariable(m_ref, m_variable.literalText, false, m_value.value, 0);
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPDataSetVariableTo::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("%1 = %2"),
                            {PythonText::code(m_variable.literalText),
                             PythonText::code(pythonMenu(m_value, language))});
}

void CVPDataSetVariableTo::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // Written as PrimText where the change block uses PrimNumber, since a variable can be set to
    // something other than a number.
    writeInput(inputs, m_value, PrimText, exported);
    writeBlock(blocks, QStringLiteral("data_setvariableto"), inputs,
               DataSupport::variableField(m_pEngine, m_variable.literalText), exported);
}
