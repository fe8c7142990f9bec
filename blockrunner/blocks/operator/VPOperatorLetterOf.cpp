/*
 * Picks one code unit out of a text by its position. run() and quickText() differ in how they get
 * the operands evaluated, but both take the result from letter(), so the two paths agree.
 */
#include "blockrunner/blocks/operator/VPOperatorLetterOf.h"

CVPOperatorLetterOf::CVPOperatorLetterOf(CBlockrunner *engine, QObject *parent)
    : CVPOperatorBlock(engine, parent)
{
    operands({&m_string, &m_letter});
}

void CVPOperatorLetterOf::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateOperands(done, yield, hasValue, trackGuid))
        return;
    answer(done, yield, hasValue, value, letter());
}

bool CVPOperatorLetterOf::quickText(QString &text, int depth, int &runs, const QString &trackGuid)
{
    // On failure text is left untouched, and the caller has only the false to go by.
    if (!quickOperands(depth, runs, trackGuid))
        return false;
    text = letter();
    return true;
}

QString CVPOperatorLetterOf::letter() const
{
    // For "apple", 1 gives "a" and 5 gives "e", while 0, -1 and 6 give the empty text. The range
    // test must come before at(), which needs a valid index.
    const QString text = m_string.text();
    const int letter = m_letter.integer();
    return letter >= 1 && letter <= text.size() ? QString(text.at(letter - 1)) : QString();
}

QString CVPOperatorLetterOf::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(%1[%2,%2])"),
                            {quoted(m_string, language), bare(m_letter, language)});
}

void CVPOperatorLetterOf::toScratch(QJsonObject &blocks)
{
    writeOperator(blocks, QStringLiteral("operator_letter_of"), PrimText);
}
