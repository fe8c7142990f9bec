/*
 * Draws a whole number between two bounds, both included. run() converts the bounds to integers,
 * orders them and scales one 32-bit draw to the range, while code() leaves the draw to Python's
 * random.randint().
 */
#include "blockrunner/blocks/operator/VPOperatorRandom.h"

#include "blockrunner/blocks/BlockValue.h"

#include <cmath>
#include <utility>

CVPOperatorRandom::CVPOperatorRandom(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_from, &m_to});
    // A default-constructed generator starts from a fixed seed, so without this the blocks would
    // all repeat the same sequence.
    m_generator.seed(QRandomGenerator::global()->generate());
}

void CVPOperatorRandom::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    const double from = m_from.number();
    const double to = m_to.number();
    // A NaN bound leaves no range to draw from and becomes the answer itself.
    if (std::isnan(from) || std::isnan(to)) {
        answer(done, yield, hasValue, value, std::isnan(from) ? from : to);
        return;
    }
    const qint64 a = BlockValue::toInt(from);
    const qint64 b = BlockValue::toInt(to);
    // Bounds such as 2.2 and 2.9 meet at 2 and are answered without advancing the generator.
    if (a == b) {
        answer(done, yield, hasValue, value, int(a));
        return;
    }
    const qint64 low = qMin(a, b);
    // At most 2^32 values: the product stays inside 64 bits.
    const quint64 count = quint64(qMax(a, b) - low) + 1;
    // The upper 32 bits of the product lie between 0 and count - 1. For 1 to 6, a draw of 2^31
    // gives 6 * 2^31 >> 32 = 3, so the answer is 4.
    const qint64 drawn = low + qint64((quint64(m_generator.generate()) * count) >> 32);
    answer(done, yield, hasValue, value, int(drawn));
}

QString CVPOperatorRandom::code(const QString &language)
{
    int from = m_from.input.literalText.trimmed().toInt();
    int to = m_to.input.literalText.trimmed().toInt();
    QString fromCode, toCode;
    const bool fromReporter = reporterCode(m_from.input.reporter, language, fromCode) && !fromCode.isEmpty();
    const bool toReporter = reporterCode(m_to.input.reporter, language, toCode) && !toCode.isEmpty();
    PythonText::Slot first = fromReporter ? PythonText::code(fromCode) : PythonText::number(from);
    PythonText::Slot second = toReporter ? PythonText::code(toCode) : PythonText::number(to);
    // randint() needs ascending bounds, and only two literals can be ordered here: 10 and 1 become
    // randint(1, 10).
    if (!fromReporter && !toReporter && to < from)
        std::swap(first, second);
    return pythonExpression(language, QStringLiteral("(random.randint(%1, %2))"), {first, second});
}

void CVPOperatorRandom::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_random"), PrimNumber);
}
