/*
 * Applies the function named by the OPERATOR field to one number. run() finds the function by
 * comparing names, code() maps the same names to Python's math module, and toScratch() respells
 * two of them for the export. A new function therefore needs a branch in run() and, if Python
 * names it differently, a row in code().
 */
#include "blockrunner/blocks/operator/VPOperatorMathOP.h"

#include <QJsonArray>
#include <QMap>

#include <cmath>

CVPOperatorMathOP::CVPOperatorMathOP(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_num});
    // The operator is declared apart from the operands because it is a field: its literalText is
    // read directly and needs no evaluation.
    declare({&m_operator});
}

void CVPOperatorMathOP::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    const double n = m_num.number();
    const QString &op = m_operator.literalText;
    // A name that matches no branch below leaves this an invalid QVariant, which answer() is then
    // given.
    QVariant result;
    // Takes n in degrees and rounds by way of a two-decimal text. For sin of 30, 60 * pi / 360 is
    // about 0.5236, and the sine is written "0.50" and read back as 0.5. The rounding also turns
    // the tiny remainder of cos 90 into 0.
    const auto degrees = [n](double (*f)(double)) {
        const double radians = ((n + n) * 3.141592653589793) / 360;
        return QString::number(f(radians), 'f', 2).toDouble();
    };
    // Tested first, so NaN passes through whatever the operator is.
    if (std::isnan(n))
        result = n;
    else if (op == QLatin1String("abs"))
        result = n < 0 ? -n : n;
    else if (op == QLatin1String("floor"))
        result = std::floor(n);
    else if (op == QLatin1String("ceiling"))
        result = std::ceil(n);
    else if (op == QLatin1String("sqrt"))
        result = std::sqrt(n);
    else if (op == QLatin1String("sin"))
        result = degrees(std::sin);
    else if (op == QLatin1String("cos"))
        result = degrees(std::cos);
    else if (op == QLatin1String("tan"))
        result = degrees(std::tan);
    else if (op == QLatin1String("asin"))
        result = std::asin(n);
    else if (op == QLatin1String("acos"))
        result = std::acos(n);
    else if (op == QLatin1String("atan"))
        result = std::atan(n);
    else if (op == QLatin1String("ln"))
        result = std::log(n);
    else if (op == QLatin1String("log"))
        result = std::log10(n);
    else if (op == QLatin1String("e^"))
        result = std::exp(n);
    else if (op == QLatin1String("10^"))
        result = std::pow(10.0, n);
    // The square root of -1 arrives here as NaN, and ln of 0 as minus infinity.
    answer(done, yield, hasValue, value, result);
}

QString CVPOperatorMathOP::code(const QString &language)
{
    // "ln" becomes log and "log" becomes log10, because Python's math.log is the natural
    // logarithm.
    static const QMap<QString, QString> names{
        {QStringLiteral("abs"), QStringLiteral("fabs")}, {QStringLiteral("floor"), QStringLiteral("floor")},
        {QStringLiteral("ceiling"), QStringLiteral("ceil")}, {QStringLiteral("sqrt"), QStringLiteral("sqrt")},
        {QStringLiteral("sin"), QStringLiteral("sin")},     {QStringLiteral("cos"), QStringLiteral("cos")},
        {QStringLiteral("tan"), QStringLiteral("tan")},     {QStringLiteral("asin"), QStringLiteral("asin")},
        {QStringLiteral("acos"), QStringLiteral("acos")},   {QStringLiteral("atan"), QStringLiteral("atan")},
        {QStringLiteral("ln"), QStringLiteral("log")},      {QStringLiteral("log"), QStringLiteral("log10")},
        {QStringLiteral("e^"), QStringLiteral("exp")},      {QStringLiteral("10^"), QStringLiteral("pow10")}};
    // A name without a row is written unchanged, since value() falls back to op.
    const QString &op = m_operator.literalText;
    return pythonExpression(language, QStringLiteral("(math.%1(%2))"),
                            {PythonText::code(names.value(op, op)), bare(m_num, language)});
}

void CVPOperatorMathOP::toScratch(QJsonObject &blocks)
{
    // Works on a copy, so the field keeps the spelling without a space that run() compares with.
    QString name = m_operator.literalText;
    if (name == QLatin1String("e^"))
        name = QStringLiteral("e ^");
    else if (name == QLatin1String("10^"))
        name = QStringLiteral("10 ^");
    writeOperator(blocks, QStringLiteral("operator_mathop"), PrimNumber,
                  {{QStringLiteral("OPERATOR"), QJsonArray{name, QJsonValue()}}});
}
