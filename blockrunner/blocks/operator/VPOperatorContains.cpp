#include "blockrunner/blocks/operator/VPOperatorContains.h"

CVPOperatorContains::CVPOperatorContains(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_string1, &m_string2});
}

void CVPOperatorContains::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    answer(done, yield, hasValue, value, m_string1.text().indexOf(m_string2.text()) >= 0);
}

QString CVPOperatorContains::code(const QString &language)
{
    QString first, second;
    reporterCode(m_string1.input.reporter, language, first);
    reporterCode(m_string2.input.reporter, language, second);
    return pythonExpression(language, QStringLiteral("('%2' in '%1')"),
                            {PythonText::quoted(first), PythonText::quoted(second)});
}

void CVPOperatorContains::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_contains"), PrimText);
}
