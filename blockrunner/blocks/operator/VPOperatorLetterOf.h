#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// The block "operator_letter_of": the code unit at position LETTER of STRING,
// counting from 1; the empty text for a position outside the text.
class CVPOperatorLetterOf : public CVPOperatorBlock
{
    Q_OBJECT

public:
    CVPOperatorLetterOf(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    bool quickText(QString &text, int depth, int &runs, const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    // The letter, from the evaluated operands.
    QString letter() const;

    Operand m_string{QStringLiteral("STRING"), AsText};
    Operand m_letter{QStringLiteral("LETTER"), AsInteger};
};
